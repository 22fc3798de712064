/*
 * Compares two bitmaps pixel by pixel, counting those that differ visibly and keeping the
 * rectangle around them.
 */
#include "PictureDifference.h"

#include <cstdlib>

namespace {
// The step itself still passes: a channel that moves by 24 is the same, by 25 it differs.
bool Differs(Bitmap::Pixel first, Bitmap::Pixel second) {
    return std::abs(Bitmap::Red(first) - Bitmap::Red(second)) > ChannelStep ||
           std::abs(Bitmap::Green(first) - Bitmap::Green(second)) > ChannelStep ||
           std::abs(Bitmap::Blue(first) - Bitmap::Blue(second)) > ChannelStep;
}
} // namespace

PictureDifference CompareBitmaps(const Bitmap& first, const Bitmap& second) {
    PictureDifference difference;
    // Pixels stays 0 here, so a caller must look at SizeDiffers too, as IsNearlySame does.
    if (first.Width() != second.Width() || first.Height() != second.Height()) {
        difference.SizeDiffers = true;
        return difference;
    }
    // The edges start inside out, so the first differing pixel sets all four.
    int left = first.Width();
    int top = first.Height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < first.Height(); ++y) {
        const Bitmap::Pixel* a = first.Row(y);
        const Bitmap::Pixel* b = second.Row(y);
        for (int x = 0; x < first.Width(); ++x) {
            if (a[x] != b[x] && Differs(a[x], b[x])) {
                ++difference.Pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (difference.Pixels > 0) {
        // Both corners belong to the rectangle: a single pixel at (3, 5) gives a width and height
        // of 1.
        difference.Bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    return difference;
}
