#pragma once

#include "imaging/Bitmap.h"

#include <cstdint>
#include <vector>

// The pixel work of the thumbnail scaler, kept apart from its progress
// reporting. Every destination pixel is the rounded average of an inclusive
// box of source pixels; the boxes' bounds come from single-precision
// accumulators that carry their rounding error from box to box.

// The integer part of x plus one when its fraction is at least 0.5.
int RoundHalfUp(double x);

// W / w rounded to single precision. Raises "Floating point division by zero"
// when w is 0, or "Invalid floating point operation" when both are 0.
float SingleStep(int sourceSize, int destinationSize);

// One box edge: the accumulator advanced by one step, held at size - 1 once
// it reaches the source's size.
float AdvanceAccumulator(float accumulator, float step, int sourceSize);

// A rounded bound, kept inside a source of at least one row or column.
int BoxBound(float accumulator, int sourceSize);

// Sums boxes of one source picture into destination rows. The column bounds
// are the same for every row (the column accumulator starts again at 0 on
// each row), so they are worked out once. A row is summed column by column
// over the box's rows first, then across each box's columns.
class BoxFilter {
public:
    BoxFilter(const Bitmap& source, int destinationWidth, float stepX);

    // Writes destination row `out` from source rows y0 to y1 (inclusive).
    // Raises "Invalid floating point operation" at the first box without
    // pixels, after the pixels left of it have been written.
    void FilterRow(int y0, int y1, Bitmap::Pixel* out);

private:
    void SumColumnsNarrow(int y0, int rows);
    void SumColumnsWide(int y0, int y1);
    template <typename Sum> void AverageBoxes(const Sum* columns, int rows, Bitmap::Pixel* out);

    const Bitmap& source_;
    std::vector<int> firstColumn_;
    std::vector<int> lastColumn_;
    // Per source byte (blue, green, red, unused) sums over the box's rows:
    // 16 bits hold up to 257 rows, taller boxes add up chunks in 64 bits.
    std::vector<std::uint16_t> narrow_;
    std::vector<std::uint64_t> wide_;
};
