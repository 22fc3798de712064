// The status window and the main window's capture posture.
#include "app/Unit1.h"
#include "browser/TWebBrowser.h"
#include "common/MainTabs.h"
#include "status/Unit2.h"

#include "tests/support/ScreenFrame.h"
#include "tests/support/WaitUntil.h"
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The outer corner on the screen as the window first appears. While a window
// manager frames the window, its windows can vanish under a query; such a
// reading is taken again.
QPoint OuterCornerOnceShown(QWidget& window) {
    QRect outer;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(WaitUntil(
        [&] {
            outer = OuterRectangleOnScreen(window);
            return outer.isValid();
        },
        5000));
    return outer.topLeft();
}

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
    ASSERT_TRUE(WaitUntil([&] { return form1.WebBrowser1->ReadyState() == 4; }, 20000));

    form2.show();
    EXPECT_TRUE(form1.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form1.isEnabled());

    // Hidden and shown again around a capture: still in posture, nothing closed.
    form2.hide();
    form2.show();
    EXPECT_TRUE(form1.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form1.PageControl1->currentIndex(), BrowserTab);

    form2.close();
    EXPECT_FALSE(form2.isVisible());
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_FALSE(form1.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    EXPECT_EQ(form1.PageControl1->currentIndex(), SettingsTab);
    ASSERT_TRUE(WaitUntil(
        [&] { return form1.WebBrowser1->LocationURL() == QString("about:blank"); }, 20000));
}

// The user may minimise the main window during a run; the end of the run
// gives it back in its normal state all the same.
TEST_F(StatusWindow, ClosingRestoresAMainWindowMinimisedDuringTheRun) {
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    form2.show();
    form1.setWindowState(form1.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(WaitUntil([&] { return form1.isMinimized(); }, 5000));

    form2.close();
    EXPECT_FALSE(form1.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    EXPECT_TRUE(form1.isEnabled());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form1));
}

// The window's outer corner is at (35, 70) when it first appears, so it
// never jumps there later: under a window manager that is the frame's
// corner, without one the window's own.
TEST_F(StatusWindow, OuterCornerStandsAtItsPlaceFromTheFirstShowOn) {
    form2.show();
    EXPECT_EQ(OuterCornerOnceShown(form2), QPoint(35, 70));
    EXPECT_TRUE(WaitUntil([&] { return form2.pos() == QPoint(35, 70); }, 5000))
        << form2.pos().x() << "," << form2.pos().y();

    // Hidden and shown again around each capture, it stays where it was.
    form2.hide();
    ASSERT_TRUE(WaitUntil([&] { return !form2.windowHandle()->isExposed(); }, 5000));
    form2.show();
    EXPECT_EQ(OuterCornerOnceShown(form2), QPoint(35, 70));
    EXPECT_EQ(form2.pos(), QPoint(35, 70));
}

// The status window lives from start-up to the end; a main window (and its
// run) that goes first leaves nothing behind for it to call.
TEST(StatusWindowAlone, OutlivesTheMainWindowAndItsRun) {
    TForm2 form2;
    {
        const TForm1 form1(form2);
        EXPECT_TRUE(form2.OnClosed);
    }
    EXPECT_FALSE(form2.OnClosed);
    form2.show();
    form2.close();
    EXPECT_FALSE(form2.isVisible());
}

TEST_F(StatusWindow, PreviewIsStretchedToItsBox) {
    QImage thumbnail(200, 150, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    for (int y = 75; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            thumbnail.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    form2.Image1->setPixmap(QPixmap::fromImage(thumbnail));
    form2.show();
    const QImage shown = form2.Image1->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(123, 103));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(122, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(0, 102)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(122, 60)), QColor(Qt::blue));
}

} // namespace
