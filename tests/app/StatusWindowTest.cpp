// The status window and the main window's capture posture.
#include "app/Unit1.h"
#include "browser/TWebBrowser.h"
#include "status/Unit2.h"

#include "tests/support/WaitUntil.h"
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StatusWindow : public ::testing::Test {
protected:
    TForm2 form2;
    TForm1 form1{form2};
};

TEST_F(StatusWindow, HasItsCaptionSizeAndControls) {
    EXPECT_EQ(form2.windowTitle(), "İşlem Durum Penceresi");
    EXPECT_EQ(form2.size(), QSize(507, 170));
    EXPECT_TRUE(form2.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form2.GroupBox4->title(), " İşlem Durumu ");
    EXPECT_EQ(form2.GroupBox2->title(), " Ön izleme");
    EXPECT_EQ(form2.Image1->geometry(), QRect(16, 16, 123, 103));
    for (QLabel* label : {form2.Label1, form2.Label2, form2.Label3, form2.Label7}) {
        EXPECT_TRUE(label->text().isEmpty());
    }
}

TEST_F(StatusWindow, ShowingPutsTheMainWindowIntoCapturePostureAndClosingRestoresIt) {
    form1.show();
    form1.PageControl1->setCurrentIndex(1);
    form1.WebBrowser1->Navigate("data:text/html,<body>page</body>");
    // Waiting for the page first gives the last check its meaning: the browser then has to go back
    // from a loaded page to about:blank.
    ASSERT_TRUE(WaitUntil([&] { return form1.WebBrowser1->ReadyState() == 4; }, 20000));

    // No call to form1 is made here: showing form2 alone maximizes and disables the main window.
    form2.show();
    EXPECT_TRUE(form1.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form1.isEnabled());
    EXPECT_EQ(form2.pos(), QPoint(35, 70));

    // Hidden and shown again around a capture: still in posture, nothing closed.
    form2.hide();
    form2.show();
    EXPECT_TRUE(form1.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form1.PageControl1->currentIndex(), 1);

    // close() ends the posture where hide() above did not: the main window is enabled and
    // restored, and tab 1 gives way to tab 0.
    form2.close();
    EXPECT_FALSE(form2.isVisible());
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_FALSE(form1.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form1.PageControl1->currentIndex(), 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return form1.WebBrowser1->LocationURL() == QString("about:blank"); }, 20000));
}

TEST_F(StatusWindow, PreviewIsStretchedToItsBox) {
    QImage thumbnail(200, 150, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    // The lower half, rows 75 to 149, turns blue, which makes the vertical scale visible.
    for (int y = 75; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            thumbnail.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    form2.Image1->setPixmap(QPixmap::fromImage(thumbnail));
    form2.show();
    const QImage shown = form2.Image1->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(123, 103));
    // Stretched to 123 x 103, the colours meet near row 51, between the rows 40 and 60 read here.
    // Keeping the proportions of 200 x 150 would give 123 x 92 and leave a gap, which the corner
    // pixels at rows 0 and 102 would show.
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(122, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(0, 102)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(122, 60)), QColor(Qt::blue));
}

} // namespace
