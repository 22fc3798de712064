/*
 * Computes thumbnails the slow and plain way, as the expected result for tests of the real scaler.
 * Two single-precision accumulators walk over the source, one for rows and one for columns; the
 * positions before and after each step are rounded to an inclusive box, and the pixels in it are
 * averaged. The accumulation must stay in single precision, since its drift decides where some
 * boxes end.
 */
#include "ReferenceShrink.h"

#include "imaging/BoxFilter.h"
#include "imaging/ShrinkBitmap.h"

#include <cstdint>

namespace {

// A single-precision sum, rounded once: the double sum of two floats is exact
// enough that rounding it to float gives the correctly rounded float sum.
float SingleSum(float a, float b) {
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

// Reaching the size sets the position to the last index. With 1000 columns and a step of 5, 995 +
// 5 = 1000 becomes 999.
float Advance(float accumulator, float step, int size) {
    const float next = SingleSum(accumulator, step);
    return next >= static_cast<float>(size) ? static_cast<float>(size - 1) : next;
}

// Advance lets values just below the size through, and rounding can lift them to the size itself:
// 1023.6 of 1024 gives 1024, held here at 1023.
int Bound(float accumulator, int size) {
    const int bound = RoundHalfUp(accumulator);
    return bound > size - 1 ? size - 1 : bound;
}

int RoundedAverage(std::int64_t sum, std::int64_t count) {
    return RoundHalfUp(static_cast<double>(sum) / static_cast<double>(count));
}

} // namespace

// Both ends count, so 0 to 5 is six columns. The box must hold at least one pixel, or the average
// divides zero by zero.
Bitmap::Pixel BoxAverage(const Bitmap& source, int x0, int x1, int y0, int y1) {
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;
    std::int64_t count = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Bitmap::Pixel colour = source.PixelAt(x, y);
            red += Bitmap::Red(colour);
            green += Bitmap::Green(colour);
            blue += Bitmap::Blue(colour);
            ++count;
        }
    }
    return Bitmap::Rgb(RoundedAverage(red, count), RoundedAverage(green, count),
                       RoundedAverage(blue, count));
}

Bitmap ReferenceShrink(const Bitmap& source, int width, int height) {
    const int sourceWidth = source.Width();
    const int sourceHeight = source.Height();
    Bitmap destination;
    destination.SetSize(width, height);
    const auto stepX = static_cast<float>(static_cast<double>(sourceWidth) / width);
    const auto stepY = static_cast<float>(static_cast<double>(sourceHeight) / height);
    float accY = 0.0f;
    for (int row = 0; row < height; ++row) {
        const float prevY = accY;
        accY = Advance(prevY, stepY, sourceHeight);
        float accX = 0.0f;
        for (int column = 0; column < width; ++column) {
            // The end of one box is the start of the next, so neighbouring boxes share an edge
            // column; rows do the same through prevY.
            const float prevX = accX;
            accX = Advance(prevX, stepX, sourceWidth);
            destination.SetPixel(column, row,
                                 BoxAverage(source, Bound(prevX, sourceWidth),
                                            Bound(accX, sourceWidth), Bound(prevY, sourceHeight),
                                            Bound(accY, sourceHeight)));
        }
    }
    return destination;
}

Bitmap RandomPicture(int width, int height, std::mt19937& random) {
    Bitmap picture;
    picture.SetSize(width, height);
    std::uniform_int_distribution<std::uint32_t> colour(0, 0xffffff);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixel(x, y, 0xff000000u | colour(random));
        }
    }
    return picture;
}
