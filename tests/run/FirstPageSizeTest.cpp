// The first page of a run is taken at the size of every later page: under a
// window manager the main window is maximised before any page is laid out.
#include "tests/run/EndToEndFixture.h"

#include <algorithm>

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

} // namespace
