// Runs under a window manager: the first page of a run is taken at the size of
// every later page, as the main window is maximised before any page is laid
// out; a page whose window was minimised when it was to be taken costs that
// page alone.
#include "tests/run/EndToEndFixture.h"

#include <algorithm>
#include <string_view>

namespace {

// A block of fixed size on another background: at another view size it fills
// another part of the picture.
const QByteArray BlockPage = "<html><body style='margin:0;background:#0000ff'>"
                             "<div style='width:500px;height:400px;background:#ffff00'></div>"
                             "</body></html>";

// The largest difference of one colour channel between two pictures of one size.
int LargestDifference(const QImage& first, const QImage& second) {
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return largest;
}

TEST_F(EndToEndRun, TheFirstPageIsTakenAtTheSizeOfTheLastOne) {
    server.ServeHtml("/block", BlockPage);
    server.ServeHtml("/block-again", BlockPage);
    SetAddresses({"/block", "/red", "/block-again"});
    RunToTheEnd();

    ASSERT_EQ(messages.Texts, QStringList{"İşlem tamamlandı."});
    const QImage first = Thumbnail("/block");
    const QImage last = Thumbnail("/block-again");

    ASSERT_EQ(first.size(), QSize(200, 150));
    ASSERT_EQ(last.size(), QSize(200, 150));
    // The block fills a corner, the background the rest, in both.
    EXPECT_TRUE(Near(last.pixel(5, 5), Qt::yellow)) << std::hex << last.pixel(5, 5);
    EXPECT_TRUE(Near(last.pixel(195, 145), Qt::blue)) << std::hex << last.pixel(195, 145);
    // Equal but for the JPEG's rounding; another scale moves the block's
    // edges by several thumbnail pixels, a difference of the full range.
    EXPECT_LE(LargestDifference(first, last), 24)
        << "first and last thumbnails of the same page differ";
}

TEST_F(EndToEndRun, AMinimisedWindowCostsOnePageAndTheRunGoesOn) {
    SetAddresses({"/red", "/green", "/split"});
    // The user minimises the main window just as the second page has loaded.
    int completePages = 0;
    form1.Run().OnStage = [&](const char* stage) {
        if (std::string_view(stage) == "complete" && ++completePages == 2) {
            form1.showMinimized();
        }
    };
    RunToTheEnd(2);

    EXPECT_EQ(messages.Texts, (QStringList{"Sayfanın resmi alınamadı: " + server.Url("/green"),
                                           "İşlem tamamlandı."}));
    EXPECT_EQ(OutputFiles(), (QStringList{ThumbnailName("/red"), ThumbnailName("/split")}));
    // The run brought the window back, maximised: the next page is whole.
    const QImage split = Thumbnail("/split");
    ASSERT_EQ(split.size(), QSize(200, 150));
    EXPECT_TRUE(Near(split.pixel(40, 75), Qt::blue)) << std::hex << split.pixel(40, 75);
    EXPECT_TRUE(Near(split.pixel(160, 75), Qt::yellow)) << std::hex << split.pixel(160, 75);
}

} // namespace
