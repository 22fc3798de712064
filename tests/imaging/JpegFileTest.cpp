// The JPEG file on a real file system, decoded back with libjpeg.
#include "FileTestSupport.h"
#include "JpegDecode.h"
#include "ReferenceShrink.h"
#include "imaging/ImageFiles.h"

#include <QDir>
#include <gtest/gtest.h>
#include <jerror.h>
#include <random>
#include <string>

namespace {

// The samples at x 50 and 150, y 37 and 112 are the middles of the four quadrants, far from the
// edges where JPEG blurs colours. Red, green, blue and black are all different, so a picture
// stored upside down or mirrored puts a wrong colour at each of them.
TEST_F(ImageFiles, JpegDecodesToTheThumbnailUpright) {
    const std::string bmp = PathOf("page_x.bmp");
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);

    const DecodedJpeg jpeg = DecodeJpegFile(PathOf("page_x.jpg"));
    ASSERT_EQ(jpeg.picture.Width(), 200);
    ASSERT_EQ(jpeg.picture.Height(), 150);
    EXPECT_EQ(jpeg.components, 3);
    EXPECT_FALSE(jpeg.progressive);
    EXPECT_EQ(jpeg.firstLuminanceQuantizer, 3); // quality 90
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(50, 37), Bitmap::Rgb(255, 0, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(150, 37), Bitmap::Rgb(0, 255, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(50, 112), Bitmap::Rgb(0, 0, 255)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(150, 112), Bitmap::Rgb(0, 0, 0)));
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(0, 0), Bitmap::Rgb(255, 0, 0), 16));
    EXPECT_EQ(FolderEntries(), QStringList({"page_x.bmp", "page_x.jpg"}));
}

// The second picture is smaller and of one colour, so an old size or old content left behind would
// show. Pixel (39, 29) is the last one of the new picture.
TEST_F(ImageFiles, SecondRunOverwritesTheJpeg) {
    const std::string bmp = PathOf("page.bmp");
    Bitmap red;
    red.SetSize(40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            red.SetPixel(x, y, Bitmap::Rgb(255, 0, 0));
        }
    }
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);
    WriteBmpFile(red, bmp);
    ConvertBmpToJpeg(bmp);

    const DecodedJpeg jpeg = DecodeJpegFile(PathOf("page.jpg"));
    ASSERT_EQ(jpeg.picture.Width(), 40);
    ASSERT_EQ(jpeg.picture.Height(), 30);
    EXPECT_TRUE(ColourNear(jpeg.picture.PixelAt(39, 29), Bitmap::Rgb(255, 0, 0)));
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp", "page.jpg"}));
}

TEST_F(ImageFiles, EmptyBmpGivesEmptyJpeg) {
    const std::string bmp = PathOf("blank.bmp");
    WriteBytes(bmp, {});
    // An earlier JPEG of 100 bytes is put in place first, so the test can tell a file that was
    // emptied from one that was never touched.
    WriteBytes(PathOf("blank.jpg"), Bytes(100, 0xab));
    EXPECT_TRUE(ReadBmpFile(bmp).IsEmpty());
    ConvertBmpToJpeg(bmp);
    EXPECT_TRUE(ReadBytes(PathOf("blank.jpg")).empty());
}

TEST_F(ImageFiles, MissingFolderNamesTheBmpAndWritesNothing) {
    const std::string bmp = PathOf("no-such-folder/page.bmp");
    EXPECT_EQ(ErrorOf([&] { WriteBmpFile(Quadrants(20, 10), bmp); }),
              "Cannot create file \"" + bmp + "\". No such file or directory");
    // A missing source is reported under the name of the BMP, not of the JPEG that would have come
    // from it, and no empty JPEG may appear in the folder.
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(PathOf("absent.bmp")); }),
              "Cannot open file \"" + PathOf("absent.bmp") + "\". No such file or directory");
    EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(ImageFiles, JpegThatCannotBeCreatedNamesTheJpeg) {
    const std::string bmp = PathOf("page.bmp");
    WriteBmpFile(Quadrants(20, 10), bmp);
    ASSERT_TRUE(QDir(folder_.path()).mkdir("page.jpg")); // a folder stands in the way
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }),
              "Cannot create file \"" + PathOf("page.jpg") + "\". Is a directory");
    // The folder page.jpg still exists here, yet the list holds page.bmp alone, so this check
    // relies on FolderEntries leaving folders out.
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp"})); // no temporary file left
}

TEST_F(ImageFiles, FailedWriteReportsAndKeepsTheEarlierJpeg) {
    const std::string bmp = PathOf("page.bmp");
    std::mt19937 random(3);
    WriteBmpFile(Quadrants(200, 150), bmp);
    ConvertBmpToJpeg(bmp);
    const Bytes earlier = ReadBytes(PathOf("page.jpg"));
    // Written before the limit applies, so that inside the limited call only the JPEG can fail to
    // be written. The earlier JPEG must then survive byte for byte, with no partial file beside
    // it.
    WriteBmpFile(RandomPicture(200, 150, random), bmp); // noise: a JPEG far above the limit

    EXPECT_EQ(ErrorUnderFileSizeLimit(4000, [&] { ConvertBmpToJpeg(bmp); }), "Stream write error");
    EXPECT_EQ(ReadBytes(PathOf("page.jpg")), earlier);
    EXPECT_EQ(FolderEntries(), QStringList({"page.bmp", "page.jpg"}));

    // The BMP writer meets the same limit: 200 x 150 pixels take 90,000 bytes at 24 bits, far
    // above 4000.
    EXPECT_EQ(ErrorUnderFileSizeLimit(4000, [&] { WriteBmpFile(Quadrants(200, 150), bmp); }),
              "Stream write error");
}

TEST_F(ImageFiles, EncoderErrorLeavesTheEarlierJpeg) {
    Bitmap tooWide; // wider than a JPEG can be
    // JPEG stores width and height in 16 bits, so 70000 columns cannot be expressed. One row keeps
    // the picture small while still reaching the encoder's size check.
    tooWide.SetSize(70000, 1);
    EXPECT_EQ(ErrorOf([&] { EncodeJpeg(tooWide); }),
              "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));

    const std::string bmp = PathOf("wide.bmp");
    WriteBmpFile(tooWide, bmp, 24);
    // Three bytes that are no JPEG at all are enough here: the test only asks whether the old
    // content is still there after the encoder has failed.
    WriteBytes(PathOf("wide.jpg"), Bytes{1, 2, 3});
    EXPECT_EQ(ErrorOf([&] { ConvertBmpToJpeg(bmp); }),
              "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
    EXPECT_EQ(ReadBytes(PathOf("wide.jpg")), (Bytes{1, 2, 3}));
    EXPECT_EQ(FolderEntries(), QStringList({"wide.bmp", "wide.jpg"}));
}

// A damaged BMP file: a change to a good 4 x 3 file at 24 bits.
struct NameCase {
    const char* bmp;
    const char* jpeg;
};

class JpegName : public ::testing::TestWithParam<NameCase> {};

TEST_P(JpegName, ReplacesTheLastExtensionOfTheFileName) {
    EXPECT_EQ(JpegNameOf(GetParam().bmp), GetParam().jpeg);
}

// A dot in a folder name is no extension: "/out.d/page" gains ".jpg" and its folder stays as it
// is. With several dots only the last part goes, so "page.x.bmp" keeps ".x".
INSTANTIATE_TEST_SUITE_P(Names, JpegName,
                         ::testing::Values(NameCase{"/out/a.b/page_x.bmp", "/out/a.b/page_x.jpg"},
                                           NameCase{"/out.d/page", "/out.d/page.jpg"},
                                           NameCase{"page.x.bmp", "page.x.jpg"},
                                           NameCase{"page", "page.jpg"}));

} // namespace
