// The thumbnail scaler: box bounds, rounding, progress reporting, early stop
// and the floating-point errors, checked against a plain rewrite of the rule.
#include "imaging/ShrinkBitmap.h"
#include "RecordingReport.h"
#include "ReferenceShrink.h"
#include "common/Error.h"
#include "imaging/BoxFilter.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>

namespace {

// Rows the scaler has not written are expected to be white, so this finds where its work stopped.
// A picture without pixels, or a fromRow past the end, counts as all white.
bool IsAllWhite(const Bitmap& picture, int fromRow = 0) {
    for (int y = fromRow; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (picture.PixelAt(x, y) != Bitmap::White) {
                return false;
            }
        }
    }
    return true;
}

// Compares the first rows only and takes the width from a. It does not compare sizes, so both
// pictures must have that width and at least that many rows. Zero rows count as equal.
bool SameRows(const Bitmap& a, const Bitmap& b, int rows) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.PixelAt(x, y) != b.PixelAt(x, y)) {
                return false;
            }
        }
    }
    return true;
}

struct RoundCase {
    double value;
    int rounded;
};

class RoundHalfUpTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfUpTable, HalvesRoundUp) {
    EXPECT_EQ(RoundHalfUp(GetParam().value), GetParam().rounded);
}

// 2.5 and 0.5 tell this rule from rounding halves to even, which would give 2 and 0. The value
// -1.0 does occur: for a source without columns, Advance in the reference yields -1, and Bound
// rounds it.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfUpTable,
                         ::testing::Values(RoundCase{2.5, 3}, RoundCase{3.5, 4},
                                           RoundCase{2.4999, 2}, RoundCase{0.0, 0},
                                           RoundCase{-1.0, -1}, RoundCase{0.5, 1},
                                           RoundCase{1023.49999, 1023}));

// One destination pixel and the source box it must average.
struct BoxCase {
    // The source box x0 to x1, y0 to y1 includes both ends and is worked out by hand, so these
    // cases do not depend on the box arithmetic of ReferenceShrink.
    const char* name;
    int sourceWidth, sourceHeight, width, height;
    int column, row;
    int x0, x1, y0, y1;
};

class BoxTable : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxTable, PixelAveragesItsInclusiveBox) {
    const BoxCase& box = GetParam();
    // A fixed seed gives the same picture on every run. Random colours make a box that is off by
    // one column or row almost sure to have another average, which a flat picture would hide.
    std::mt19937 random(42);
    const Bitmap source = RandomPicture(box.sourceWidth, box.sourceHeight, random);
    Bitmap thumbnail;
    RecordingReport report;
    ShrinkBitmap(source, thumbnail, box.width, box.height, report);
    ASSERT_EQ(thumbnail.Width(), box.width);
    ASSERT_EQ(thumbnail.Height(), box.height);
    EXPECT_EQ(thumbnail.PixelAt(box.column, box.row),
              BoxAverage(source, box.x0, box.x1, box.y0, box.y1));
}

// Bounds are rounded running sums of the step. For 1023 columns to 200 the step is 5.115, and a
// hundred steps make exactly 511.5, which would round to 512; the single-precision sum falls just
// short and gives 511. For 100 columns to 300 the step is a third: the sums 0.33, 0.67 and 1 round
// to 0, 1 and 1, hence the boxes 0-0, 0-1 and 1-1.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTable,
    ::testing::Values(
        // Steps of exactly 5: six columns and rows, sharing their edges.
        BoxCase{"FirstBoxOfFive", 1000, 750, 200, 150, 0, 0, 0, 5, 0, 5},
        BoxCase{"SecondBoxSharesEdge", 1000, 750, 200, 150, 1, 0, 5, 10, 0, 5},
        BoxCase{"LastBoxOfFive", 1000, 750, 200, 150, 199, 149, 995, 999, 745, 749},
        // accX ends just below 1024: the rounded bound is held at 1023.
        BoxCase{"LastBoxStaysInside", 1024, 768, 200, 150, 199, 149, 1019, 1023, 763, 767},
        // Single-precision accumulation: exact multiples would give 506-512
        // and 128-134 here.
        BoxCase{"SingleColumnDrift", 1023, 801, 200, 150, 99, 24, 506, 511, 128, 133},
        BoxCase{"SingleDriftNextBox", 1023, 801, 200, 150, 100, 25, 511, 517, 133, 139},
        BoxCase{"OnePixelAveragesAll", 37, 23, 1, 1, 0, 0, 0, 36, 0, 22},
        BoxCase{"TallOnePixel", 3, 700, 1, 1, 0, 0, 0, 2, 0, 699},
        // Enlarging repeats source columns: boxes of one or two pixels.
        BoxCase{"UpscaleFirst", 100, 10, 300, 10, 0, 0, 0, 0, 0, 1},
        BoxCase{"UpscaleSecond", 100, 10, 300, 10, 1, 0, 0, 1, 0, 1},
        BoxCase{"UpscaleThird", 100, 10, 300, 10, 2, 0, 1, 1, 0, 1},
        BoxCase{"UpscaleLast", 100, 10, 300, 10, 299, 9, 99, 99, 9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// The step is 2.5, which rounds up to 3, so the first box ends at column 3 and the second starts
// there. The next sum, 5, reaches the width and is held at column 4. Column 3 therefore counts in
// both pixels.
TEST(ShrinkBitmap, FiveByOneToTwoByOne) {
    Bitmap source;
    source.SetSize(5, 1);
    for (int x = 0; x < 5; ++x) {
        source.SetPixel(x, 0, Bitmap::Rgb(10 * (x + 1), 0, 0));
    }
    Bitmap thumbnail;
    RecordingReport report;
    ShrinkBitmap(source, thumbnail, 2, 1, report);
    EXPECT_EQ(thumbnail.PixelAt(0, 0), Bitmap::Rgb(25, 0, 0)); // columns 0-3: 100 / 4
    EXPECT_EQ(thumbnail.PixelAt(1, 0), Bitmap::Rgb(45, 0, 0)); // columns 3-4: 90 / 2
}

// The averages are 10.5, 200.5 and 0.5. Cutting off the fraction would give 10, 200 and 0, and
// rounding halves to even would fail on the same three channels.
TEST(ShrinkBitmap, ExactHalfRoundsUp) {
    Bitmap source;
    source.SetSize(2, 1);
    source.SetPixel(0, 0, Bitmap::Rgb(10, 200, 0));
    source.SetPixel(1, 0, Bitmap::Rgb(11, 201, 1));
    Bitmap thumbnail;
    RecordingReport report;
    ShrinkBitmap(source, thumbnail, 1, 1, report);
    EXPECT_EQ(thumbnail.PixelAt(0, 0), Bitmap::Rgb(11, 201, 1));
}

// Tall boxes of bright pixels: sums far beyond 16 bits per column.
TEST(ShrinkBitmap, BrightTallBoxesKeepTheirColour) {
    Bitmap source;
    source.SetSize(3, 1000);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 3; ++x) {
            source.SetPixel(x, y, Bitmap::Rgb(255, 254, 253));
        }
    }
    // At 1 x 1 a column adds up to 1000 x 255 = 255,000. At 2 x 3 the first box still has 334 rows
    // and 85,170 for red, above the 65,535 that 16 bits hold. The three channels differ slightly,
    // so a swap or a carry from one into another shows as well.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 3}}) {
        Bitmap thumbnail;
        RecordingReport report;
        ShrinkBitmap(source, thumbnail, width, height, report);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                EXPECT_EQ(thumbnail.PixelAt(x, y), Bitmap::Rgb(255, 254, 253));
            }
        }
    }
}

struct SizeCase {
    int sourceWidth, sourceHeight, width, height;
};

class AgainstPlainRule : public ::testing::TestWithParam<SizeCase> {};

// The seed comes from the case's own sizes, so a failing case can be run again alone with the same
// picture. Sizes are asserted before SameRows, which does not check them itself.
TEST_P(AgainstPlainRule, WholeThumbnailMatches) {
    const SizeCase& size = GetParam();
    std::mt19937 random(static_cast<unsigned>(size.sourceWidth * 7919 + size.width));
    const Bitmap source = RandomPicture(size.sourceWidth, size.sourceHeight, random);
    Bitmap thumbnail;
    RecordingReport report;
    ShrinkBitmap(source, thumbnail, size.width, size.height, report);
    const Bitmap expected = ReferenceShrink(source, size.width, size.height);
    ASSERT_EQ(thumbnail.Width(), size.width);
    ASSERT_EQ(thumbnail.Height(), size.height);
    EXPECT_TRUE(SameRows(thumbnail, expected, size.height));
}

// A column of 257 pixels at 255 sums to 65,535, the most 16 bits can hold. Reducing 900 rows to 3
// gives a step of 300 and boxes of up to 301 rows, and 480 rows to 1 puts all of them in one box,
// so both lie beyond that limit.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AgainstPlainRule,
    ::testing::Values(SizeCase{1023, 767, 200, 150}, SizeCase{640, 480, 201, 149},
                      SizeCase{1024, 768, 200, 150}, SizeCase{1023, 801, 200, 150},
                      SizeCase{1366, 768, 300, 150}, SizeCase{100, 80, 300, 170},
                      SizeCase{1, 1, 5, 4}, SizeCase{640, 480, 1, 1},
                      // boxes taller than 257 rows take the 64-bit column sums
                      SizeCase{5, 900, 2, 3}, SizeCase{600, 2, 7, 1}));

TEST(ShrinkBitmap, ReportsEveryRowAndPreviewsHalfDoneThumbnails) {
    std::mt19937 random(7);
    const Bitmap source = RandomPicture(400, 300, random);
    Bitmap thumbnail;
    RecordingReport report;
    ShrinkBitmap(source, thumbnail, 200, 150, report);

    // The maximum is the last row's index, not the number of rows, so that position 149 fills the
    // bar.
    EXPECT_EQ(report.progressMax, std::vector<int>{149});
    ASSERT_EQ(report.progress.size(), 150u);
    for (int row = 0; row < 150; ++row) {
        EXPECT_EQ(report.progress[row], row);
    }
    EXPECT_EQ(report.activityText, QStringLiteral("Thumbnail oluşturuluyor..."));
    EXPECT_EQ(report.messagePasses, 150);
    // About one row in five; none at all in 150 rows is next to impossible.
    EXPECT_FALSE(report.previews.empty());
    // Each preview is followed by one pause, and no pause comes without a preview.
    EXPECT_EQ(report.pauses, static_cast<int>(report.previews.size()));
    // A preview carries the position reported last before it was shown. Rows above that position
    // must already be final, while the row itself and those below are still white: the preview
    // comes before its row is written.
    for (const RecordingReport::Preview& preview : report.previews) {
        EXPECT_TRUE(SameRows(preview.picture, thumbnail, preview.row)) << preview.row;
        EXPECT_TRUE(IsAllWhite(preview.picture, preview.row)) << preview.row;
    }
}

// Position 60 is still reported, and only then is the window found closed. Rows 0 to 59 are
// finished, which makes 60 message passes, and row 60 stays white. The finished rows must equal
// those of a full run, so stopping early leaves a usable upper part.
TEST(ShrinkBitmap, ClosedStatusWindowStopsAtNextRow) {
    std::mt19937 random(11);
    const Bitmap source = RandomPicture(400, 300, random);
    Bitmap thumbnail;
    RecordingReport report;
    report.closeAtRow = 60;
    ShrinkBitmap(source, thumbnail, 200, 150, report);

    EXPECT_EQ(report.progress.back(), 60);
    EXPECT_EQ(report.messagePasses, 60);
    EXPECT_TRUE(SameRows(thumbnail, ReferenceShrink(source, 200, 150), 60));
    EXPECT_TRUE(IsAllWhite(thumbnail, 60));
}

// A size or source that cannot give a thumbnail: the error, and what has been
// done by the time it is raised.
struct FailureCase {
    // The two flags place the error in the scaler's order of work: size check, resizing, step
    // calculation, report set-up, first pixel. An error raised later leaves more of these done.
    const char* name;
    int sourceWidth, sourceHeight, width, height;
    const char* message;
    bool resized;  // the destination has taken the new size
    bool reported; // progress maximum and activity text were set
};

class FailureTable : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, RaisesBeforeAnyPixelIsWritten) {
    const FailureCase& failure = GetParam();
    Bitmap source;
    source.SetSize(failure.sourceWidth, failure.sourceHeight);
    Bitmap thumbnail;
    RecordingReport report;
    try {
        ShrinkBitmap(source, thumbnail, failure.width, failure.height, report);
        // Reached only if nothing was thrown. FAIL returns from the test, so the checks below run
        // only after an error.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), failure.message);
    }
    if (failure.resized) {
        EXPECT_EQ(thumbnail.Width(), failure.width);
        EXPECT_EQ(thumbnail.Height(), failure.height);
    } else {
        // The thumbnail was never given a size, so 0 x 0 means that a refused size left the
        // destination as it was.
        EXPECT_EQ(thumbnail.Width(), 0);
        EXPECT_EQ(thumbnail.Height(), 0);
    }
    // Says something only for EmptySource and NoColumns, whose thumbnails have pixels; in the
    // other cases one side is zero and the check holds by itself.
    EXPECT_TRUE(IsAllWhite(thumbnail));
    EXPECT_EQ(report.progressMax.empty(), !failure.reported);
    EXPECT_EQ(report.activityText.isEmpty(), !failure.reported);
    // An empty source fails at the first pixel, once row 0 has been reported.
    EXPECT_EQ(report.progress, failure.reported ? std::vector<int>{0} : std::vector<int>{});
}

// A positive source size over zero is a division by zero, while zero over zero is an invalid
// operation, so 640 x 0 to 200 x 0 fails on its rows. An empty source with a proper target gets
// through the steps, as 0 / 200 is simply 0, and fails when the first box turns out to hold no
// pixels. 99999 x 99999 is nearly ten thousand million pixels, more than a 32-bit count can hold.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTable,
    ::testing::Values(
        FailureCase{"ZeroWidth", 640, 480, 0, 150, "Floating point division by zero", true, false},
        FailureCase{"ZeroHeight", 640, 480, 200, 0, "Floating point division by zero", true, false},
        FailureCase{"ZeroByZero", 0, 0, 0, 150, "Invalid floating point operation", true, false},
        FailureCase{"ZeroHeightOfNoRows", 640, 0, 200, 0, "Invalid floating point operation", true,
                    false},
        FailureCase{"EmptySource", 0, 0, 200, 150, "Invalid floating point operation", true, true},
        FailureCase{"NoColumns", 0, 480, 200, 150, "Invalid floating point operation", true, true},
        FailureCase{"NegativeWidth", 640, 480, -5, 150, "Invalid thumbnail size -5x150", false,
                    false},
        FailureCase{"NegativeHeight", 640, 480, 200, -1, "Invalid thumbnail size 200x-1", false,
                    false},
        FailureCase{"TooLarge", 640, 480, 99999, 99999, "Invalid thumbnail size 99999x99999", false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
