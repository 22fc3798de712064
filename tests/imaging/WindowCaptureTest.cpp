// Capturing real windows from the virtual X server's screen.
#include "imaging/WindowCapture.h"

#include "imaging/PictureSource.h"

#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime counts the bytes it has handed out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const Bitmap::Pixel Red = Bitmap::Rgb(255, 0, 0);
const Bitmap::Pixel Green = Bitmap::Rgb(0, 255, 0);
const Bitmap::Pixel Blue = Bitmap::Rgb(0, 0, 255);
const Bitmap::Pixel Yellow = Bitmap::Rgb(255, 255, 0);
const Bitmap::Pixel Magenta = Bitmap::Rgb(255, 0, 255);

QColor ColourOf(Bitmap::Pixel pixel) {
    return {Bitmap::Red(pixel), Bitmap::Green(pixel), Bitmap::Blue(pixel)};
}

// Red, green, blue and yellow quarters, so that size, corners and
// orientation all show in a capture.
class QuadrantWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int halfWidth = width() / 2;
        const int halfHeight = height() / 2;
        painter.fillRect(0, 0, halfWidth, halfHeight, ColourOf(Red));
        painter.fillRect(halfWidth, 0, width() - halfWidth, halfHeight, ColourOf(Green));
        painter.fillRect(0, halfHeight, halfWidth, height() - halfHeight, ColourOf(Blue));
        painter.fillRect(halfWidth, halfHeight, width() - halfWidth, height() - halfHeight,
                         ColourOf(Yellow));
    }
};

// Whether `capture` shows the quarters of `widget`, whose top-left corner is
// at `offset` in the capture.
bool ShowsQuadrants(const Bitmap& capture, const QWidget& widget, QPoint offset) {
    const int right = offset.x() + widget.width() - 1;
    const int bottom = offset.y() + widget.height() - 1;
    if (right >= capture.Width() || bottom >= capture.Height() || offset.x() < 0 ||
        offset.y() < 0) {
        return false;
    }
    const int middleX = offset.x() + widget.width() / 2;
    const int middleY = offset.y() + widget.height() / 2;
    return capture.PixelAt(offset.x(), offset.y()) == Red &&
           capture.PixelAt(middleX - 1, offset.y()) == Red &&
           capture.PixelAt(middleX, offset.y()) == Green &&
           capture.PixelAt(right, offset.y()) == Green &&
           capture.PixelAt(offset.x(), middleY - 1) == Red &&
           capture.PixelAt(offset.x(), middleY) == Blue &&
           capture.PixelAt(offset.x(), bottom) == Blue && capture.PixelAt(right, bottom) == Yellow;
}

std::unique_ptr<QuadrantWidget> ShowQuadrantWindow(QRect geometry) {
    auto window = std::make_unique<QuadrantWidget>();
    window->setGeometry(geometry);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

// Bytes the program holds on its heap now, large blocks included. Under the
// address sanitizer freed blocks wait in quarantine, so its own count is used.
std::size_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Where the screen is read, a top-level window is captured with its frame;
// under Xwayland its own picture holds none, though the compositor draws one
// around it (Weston 14 and mutter 48 report such frames).
TEST(WindowCapture, TopLevelWindowIsCapturedExactly) {
    const auto window = ShowQuadrantWindow(QRect(60, 70, 321, 243));
    const bool screenRead = CurrentPictureSource() == PictureSource::Screen;
    const auto outer = [&] { return screenRead ? window->frameGeometry() : window->geometry(); };
    Bitmap capture;
    QPoint clientOffset;
    // The X server shows the painted window a few frames after it is exposed.
    const bool painted = QTest::qWaitFor([&] {
        clientOffset = window->geometry().topLeft() - outer().topLeft();
        return CaptureWindow(*window, capture) && ShowsQuadrants(capture, *window, clientOffset);
    });
    ASSERT_TRUE(painted);
    EXPECT_EQ(capture.Width(), outer().width());
    EXPECT_EQ(capture.Height(), outer().height());
    if (screenRead) {
        // The window's top-left screen pixel is the capture's first pixel.
        const QImage screen = window->screen()->grabWindow(0).toImage();
        const QPoint corner = window->frameGeometry().topLeft();
        EXPECT_EQ(capture.PixelAt(0, 0), screen.pixel(corner) | 0xff000000u);
    }

    // The picture is the Bitmap's own: the window going away does not change it.
    const Bitmap kept = capture;
    window->hide();
    EXPECT_EQ(capture.PixelAt(clientOffset.x(), clientOffset.y()), Red);
    EXPECT_EQ(kept.PixelAt(clientOffset.x(), clientOffset.y()), Red);
}

TEST(WindowCapture, ChildWidgetIsCapturedWhereItLies) {
    QWidget window;
    window.setGeometry(100, 90, 500, 400);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto* child = new QuadrantWidget(&window);
    child->setGeometry(37, 51, 301, 201);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return CaptureWindow(*child, capture) && ShowsQuadrants(capture, *child, QPoint(0, 0));
    }));
    EXPECT_EQ(capture.Width(), 301);
    EXPECT_EQ(capture.Height(), 201);
}

TEST(WindowCapture, WindowLyingOverItIsInThePicture) {
    const auto window = ShowQuadrantWindow(QRect(200, 150, 300, 200));
    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(ColourOf(Magenta)));
    const QPoint client = window->geometry().topLeft();
    cover.setGeometry(client.x() + 10, client.y() + 10, 50, 40);
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));

    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QPoint offset = window->geometry().topLeft() - window->frameGeometry().topLeft();
        return CaptureWindow(*window, capture) &&
               capture.PixelAt(offset.x() + 30, offset.y() + 30) == Magenta &&
               capture.PixelAt(offset.x() + 5, offset.y() + 5) == Red &&
               capture.PixelAt(offset.x() + 299, offset.y() + 199) == Yellow;
    }));
}

TEST(WindowCapture, NoScreenAreaGivesFalseAndLeavesTheBitmap) {
    Bitmap empty;
    EXPECT_FALSE(CaptureDC(nullptr, empty, 100, 100));
    EXPECT_TRUE(empty.IsEmpty());

    Bitmap picture;
    picture.SetSize(3, 2);
    picture.SetPixel(1, 1, Green);
    const ScreenArea area{QGuiApplication::primaryScreen(), 0, 0};
    EXPECT_FALSE(CaptureDC(nullptr, picture, 100, 100));
    EXPECT_FALSE(CaptureDC(&area, picture, 0, 100));
    EXPECT_FALSE(CaptureDC(&area, picture, 100, -1));
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.PixelAt(1, 1), Green);
}

// The window's own picture, as read under Xwayland: readable on any X server
// for a window that nothing covers.
TEST(WindowCapture, OwnWindowPictureIsReadInsideTheWindowOnly) {
    const auto window = ShowQuadrantWindow(QRect(40, 40, 200, 100));
    const ScreenArea whole{window->screen(), 0, 0, window->winId()};
    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return CaptureDC(&whole, capture, 200, 100) && ShowsQuadrants(capture, *window, {0, 0});
    }));
    const ScreenArea lowerRight{window->screen(), 100, 50, window->winId()};
    ASSERT_TRUE(CaptureDC(&lowerRight, capture, 100, 50));
    EXPECT_EQ(capture.Width(), 100);
    EXPECT_EQ(capture.PixelAt(0, 0), Yellow);

    // Areas reaching outside the window: false, the Bitmap as it was.
    const ScreenArea pastTheRight{window->screen(), 150, 0, window->winId()};
    const ScreenArea aboveTheTop{window->screen(), 0, -1, window->winId()};
    EXPECT_FALSE(CaptureDC(&pastTheRight, capture, 100, 10));
    EXPECT_FALSE(CaptureDC(&aboveTheTop, capture, 10, 10));
    EXPECT_EQ(capture.Width(), 100);
    EXPECT_EQ(capture.Height(), 50);
    EXPECT_EQ(capture.PixelAt(0, 0), Yellow);
}

TEST(WindowCapture, AMinimisedWindowGivesFalseAndLeavesTheBitmap) {
    const auto window = ShowQuadrantWindow(QRect(60, 70, 200, 100));
    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureWindow(*window, capture); }));
    const Bitmap before = capture;
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }));
    QTest::qWait(200); // under a window manager the window is unmapped by now
    EXPECT_FALSE(CaptureWindow(*window, capture));
    EXPECT_EQ(capture.Width(), before.Width());
    EXPECT_EQ(capture.PixelAt(10, 10), before.PixelAt(10, 10));
}

TEST(WindowCapture, RepeatedCapturesLeaveNothingBehind) {
    const auto window = ShowQuadrantWindow(QRect(10, 10, 640, 480));
    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return CaptureWindow(*window, capture); }));
    for (int warmUp = 0; warmUp < 20; ++warmUp) {
        ASSERT_TRUE(CaptureWindow(*window, capture));
    }
    const std::size_t before = HeapBytesInUse();
    for (int page = 0; page < 200; ++page) {
        Bitmap pageCapture;
        ASSERT_TRUE(CaptureWindow(*window, pageCapture));
    }
    // One capture is 1.2 MB: 200 kept would be 240 MB.
    EXPECT_LT(HeapBytesInUse(), before + 8u * 1024 * 1024);
}

} // namespace
