// The in-memory picture the capture, the scaler and the files share.
#include "imaging/Bitmap.h"
#include "common/Error.h"

#include <gtest/gtest.h>

namespace {

TEST(Bitmap, NewIsEmptyAndSizingMakesItWhite) {
    Bitmap picture;
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    // The sides are set one at a time, so the picture passes through 3 x 0 before it has pixels;
    // all six must come out white.
    picture.SetWidth(3);
    picture.SetHeight(2);
    ASSERT_EQ(picture.Width(), 3);
    ASSERT_EQ(picture.Height(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(picture.PixelAt(x, y), Bitmap::Rgb(255, 255, 255));
        }
    }
}

TEST(Bitmap, CopyDoesNotFollowLaterChanges) {
    Bitmap picture;
    picture.SetSize(2, 2);
    picture.SetPixel(1, 1, Bitmap::Rgb(1, 2, 3));
    const Bitmap copy = picture;
    // Written after the copy is made, so a copy that still shared its pixels with the original
    // would read 9, 9, 9.
    picture.SetPixel(1, 1, Bitmap::Rgb(9, 9, 9));
    EXPECT_EQ(copy.PixelAt(1, 1), Bitmap::Rgb(1, 2, 3));
    EXPECT_EQ(Bitmap::Red(copy.PixelAt(1, 1)), 1);
    EXPECT_EQ(Bitmap::Green(copy.PixelAt(1, 1)), 2);
    EXPECT_EQ(Bitmap::Blue(copy.PixelAt(1, 1)), 3);
}

TEST(Bitmap, ImpossibleSizeLeavesItAsItWas) {
    Bitmap picture;
    picture.SetSize(4, 3);
    picture.SetPixel(0, 0, Bitmap::Rgb(7, 7, 7));
    EXPECT_THROW(picture.SetSize(-1, 3), Error);
    // 100000 x 100000 is 10,000,000,000 pixels, more than a 32-bit count can hold. The old size
    // and pixel must survive both refusals.
    EXPECT_THROW(picture.SetSize(100000, 100000), Error);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 3);
    EXPECT_EQ(picture.PixelAt(0, 0), Bitmap::Rgb(7, 7, 7));
}

TEST(Bitmap, ToolkitImageRoundTrip) {
    Bitmap picture;
    picture.SetSize(3, 2);
    picture.SetPixel(2, 1, Bitmap::Rgb(10, 20, 30));
    // RGB888 stores three bytes per pixel and QImage pads the 9-byte rows to 12, so FromImage has
    // to cope with a layout other than 32-bit pixels.
    const Bitmap back = Bitmap::FromImage(picture.ToImage().convertToFormat(QImage::Format_RGB888));
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.PixelAt(2, 1), Bitmap::Rgb(10, 20, 30));
    EXPECT_EQ(back.PixelAt(0, 0), Bitmap::White);
}

} // namespace
