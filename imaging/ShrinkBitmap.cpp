#include "imaging/ShrinkBitmap.h"

#include "common/Error.h"
#include "imaging/BoxFilter.h"

#include <chrono>
#include <random>
#include <string>

namespace {

// The preview is refreshed on about one row in five, at random.
constexpr int PreviewChances = 5;
constexpr int PreviewDraw = 3;

std::minstd_rand::result_type ClockSeed() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::minstd_rand::result_type>(ticks);
}

} // namespace

void ShrinkBitmap(const Bitmap& source, Bitmap& destination, int width, int height,
                  ShrinkReport& report) {
    std::minstd_rand random(ClockSeed());
    std::uniform_int_distribution<int> draw(0, PreviewChances - 1);

    // A negative size or one too large to hold is refused before anything is
    // built, so that a slip in the size fields cannot bring the program down.
    if (!Bitmap::IsValidSize(width, height)) {
        throw Error("Invalid thumbnail size " + std::to_string(width) + "x" +
                    std::to_string(height));
    }
    destination.SetSize(width, height);

    const int sourceWidth = source.Width();
    const int sourceHeight = source.Height();
    const float stepX = SingleStep(sourceWidth, width);
    const float stepY = SingleStep(sourceHeight, height);

    report.SetProgressMax(height - 1);
    report.SetActivityText(QStringLiteral("Thumbnail oluşturuluyor..."));
    float accY = 0.0f;

    BoxFilter filter(source, width, stepX);
    for (int row = 0; row < height; ++row) {
        report.SetProgress(row);
        // The user may have closed the status window while messages were
        // processed: keep the rows done so far and stop.
        if (!report.StatusVisible()) {
            return;
        }
        report.ProcessMessages();
        if (draw(random) == PreviewDraw) {
            report.ShowPreview(destination);
            report.SettleUI();
        }
        const float prevY = accY;
        accY = AdvanceAccumulator(prevY, stepY, sourceHeight);
        filter.FilterRow(BoxBound(prevY, sourceHeight), BoxBound(accY, sourceHeight),
                         destination.Row(row));
    }
}
