#include "imaging/BoxFilter.h"

#include "common/Error.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>

// The box bounds follow single-precision sums exactly as they round: the
// arithmetic must not be carried out in a wider format. (This file is also
// built without contraction into fused multiply-adds.)
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round to single precision");
// The column sums read a pixel 0xffRRGGBB as the bytes blue, green, red, unused.
static_assert(std::endian::native == std::endian::little);

namespace {

// A 16-bit column sum holds 257 rows of 8-bit values (257 * 255 = 65535).
constexpr int NarrowRows = 257;
constexpr int LanesPerPixel = 4;

const char* const InvalidOperation = "Invalid floating point operation";

// The rounded average sum / count, halves rounding up: (2 sum + count) div
// (2 count), found by one multiplication by the reciprocal and corrected to
// the exact integer quotient.
inline std::uint32_t Average(std::uint64_t sum, std::uint64_t doubleCount, double reciprocal) {
    const std::uint64_t numerator = 2 * sum + doubleCount / 2;
    auto quotient = static_cast<std::uint64_t>(static_cast<double>(numerator) * reciprocal);
    if (quotient * doubleCount > numerator) {
        --quotient;
    } else if ((quotient + 1) * doubleCount <= numerator) {
        ++quotient;
    }
    return static_cast<std::uint32_t>(quotient);
}

} // namespace

int RoundHalfUp(double x) {
    const double whole = std::trunc(x);
    int result = static_cast<int>(whole);
    if (x - whole >= 0.5) {
        ++result;
    }
    return result;
}

float SingleStep(int sourceSize, int destinationSize) {
    if (destinationSize == 0) {
        throw Error(sourceSize == 0 ? InvalidOperation : "Floating point division by zero");
    }
    return static_cast<float>(static_cast<double>(sourceSize) / destinationSize);
}

float AdvanceAccumulator(float accumulator, float step, int sourceSize) {
    const float next = accumulator + step;
    if (next >= static_cast<float>(sourceSize)) {
        return static_cast<float>(sourceSize - 1);
    }
    return next;
}

int BoxBound(float accumulator, int sourceSize) {
    const int bound = RoundHalfUp(accumulator);
    if (sourceSize >= 1 && bound > sourceSize - 1) {
        return sourceSize - 1;
    }
    return bound;
}

BoxFilter::BoxFilter(const Bitmap& source, int destinationWidth, float stepX)
    : source_(source), firstColumn_(static_cast<std::size_t>(destinationWidth)),
      lastColumn_(static_cast<std::size_t>(destinationWidth)),
      narrow_(static_cast<std::size_t>(source.Width()) * LanesPerPixel) {
    float accX = 0.0f;
    for (int column = 0; column < destinationWidth; ++column) {
        const float prevX = accX;
        accX = AdvanceAccumulator(prevX, stepX, source.Width());
        firstColumn_[column] = BoxBound(prevX, source.Width());
        lastColumn_[column] = BoxBound(accX, source.Width());
    }
}

void BoxFilter::FilterRow(int y0, int y1, Bitmap::Pixel* out) {
    const int rows = y1 - y0 + 1;
    if (rows <= 0 || source_.Width() == 0) {
        AverageBoxes(narrow_.data(), 0, out); // raises at the first box
    } else if (rows <= NarrowRows) {
        SumColumnsNarrow(y0, rows);
        AverageBoxes(narrow_.data(), rows, out);
    } else {
        SumColumnsWide(y0, y1);
        AverageBoxes(wide_.data(), rows, out);
    }
}

// Adds up rows y0 .. y0 + rows - 1 into narrow_, byte lane by byte lane; the
// compiler turns these loops into vector additions.
void BoxFilter::SumColumnsNarrow(int y0, int rows) {
    const std::size_t lanes = narrow_.size();
    std::uint16_t* __restrict sums = narrow_.data();
    const auto* first = reinterpret_cast<const std::uint8_t*>(source_.Row(y0));
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        sums[lane] = first[lane];
    }
    for (int row = 1; row < rows; ++row) {
        const auto* __restrict bytes = reinterpret_cast<const std::uint8_t*>(source_.Row(y0 + row));
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            sums[lane] = static_cast<std::uint16_t>(sums[lane] + bytes[lane]);
        }
    }
}

void BoxFilter::SumColumnsWide(int y0, int y1) {
    wide_.assign(narrow_.size(), 0);
    for (int start = y0; start <= y1; start += NarrowRows) {
        SumColumnsNarrow(start, std::min(NarrowRows, y1 - start + 1));
        for (std::size_t lane = 0; lane < wide_.size(); ++lane) {
            wide_[lane] += narrow_[lane];
        }
    }
}

template <typename Sum>
void BoxFilter::AverageBoxes(const Sum* columns, int rows, Bitmap::Pixel* out) {
    const std::size_t width = firstColumn_.size();
    for (std::size_t column = 0; column < width; ++column) {
        const int x0 = firstColumn_[column];
        const int x1 = lastColumn_[column];
        if (rows <= 0 || x1 < x0) {
            throw Error(InvalidOperation); // a box without pixels has no average
        }
        std::uint64_t blue = 0;
        std::uint64_t green = 0;
        std::uint64_t red = 0;
        const Sum* lane = columns + static_cast<std::size_t>(x0) * LanesPerPixel;
        for (int x = x0; x <= x1; ++x, lane += LanesPerPixel) {
            blue += lane[0];
            green += lane[1];
            red += lane[2];
        }
        const std::uint64_t doubleCount =
            2 * static_cast<std::uint64_t>(x1 - x0 + 1) * static_cast<std::uint64_t>(rows);
        const double reciprocal = 1.0 / static_cast<double>(doubleCount);
        out[column] = Bitmap::Rgb(static_cast<int>(Average(red, doubleCount, reciprocal)),
                                  static_cast<int>(Average(green, doubleCount, reciprocal)),
                                  static_cast<int>(Average(blue, doubleCount, reciprocal)));
    }
}
