// How long the box filter takes for common screen sizes, without the status
// window's pauses, and what writing and encoding one thumbnail costs.
#include "imaging/ImageFiles.h"
#include "imaging/ShrinkBitmap.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// The status window stand-in: always shown, never pauses.
class SilentReport : public ShrinkReport {
public:
    void SetProgressMax(int) override {}
    void SetProgress(int) override {}
    void SetActivityText(const QString&) override {}
    bool StatusVisible() override { return true; }
    void ProcessMessages() override {}
    void ShowPreview(const Bitmap&) override {}
    void SettleUI() override {}
};

// The fixed seed gives the same picture for the same size each time, so timings from different
// runs compare the same work.
Bitmap NoisePicture(int width, int height) {
    std::mt19937 random(1);
    Bitmap picture;
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        Bitmap::Pixel* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            // The top byte is always ff; the random number fills only the 24 bits below it.
            row[x] = 0xff000000u | (random() & 0xffffffu);
        }
    }
    return picture;
}

// The source is made once, before the timed loop. Each pass starts with a new, empty thumbnail, so
// preparing that is part of the measured time.
void ShrinkTo200x150(benchmark::State& state) {
    const Bitmap source =
        NoisePicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SilentReport report;
    for (auto _ : state) {
        Bitmap thumbnail;
        ShrinkBitmap(source, thumbnail, 200, 150, report);
        // Marks the result as used, so the compiler can't drop the work that made it.
        benchmark::DoNotOptimize(thumbnail.Row(0));
    }
}
// The first number of each pair is the width, range(0), and the second the height, range(1).
BENCHMARK(ShrinkTo200x150)
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// One pass covers the whole way: write the file, read it back, encode what was read. File access
// is therefore part of the time.
void WriteReadEncodeThumbnail(benchmark::State& state) {
    const Bitmap thumbnail = NoisePicture(200, 150);
    // The process id in the name keeps two benchmarks running at once from writing to the same
    // file.
    const std::string bmp = "/tmp/sayfoto-bench-" + std::to_string(::getpid()) + ".bmp";
    for (auto _ : state) {
        WriteBmpFile(thumbnail, bmp);
        const Bitmap back = ReadBmpFile(bmp);
        benchmark::DoNotOptimize(EncodeJpeg(back).size());
    }
    std::remove(bmp.c_str());
}
BENCHMARK(WriteReadEncodeThumbnail)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
