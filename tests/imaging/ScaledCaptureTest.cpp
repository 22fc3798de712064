// Capturing a window's own picture on a screen scaled by a fraction
// (QT_SCALE_FACTOR=1.5): the rectangle stays inside the window.
#include "imaging/WindowCapture.h"

#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A child at an odd position reaching the window's right and bottom edges:
// its edges lie on half device pixels.
TEST(ScaledCapture, AChildAtTheWindowsEdgeIsReadWithoutGoingPastIt) {
    QWidget window;
    window.setGeometry(50, 50, 202, 102);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto* child = new QWidget(&window);
    child->setGeometry(1, 1, 201, 101);
    child->setAutoFillBackground(true);
    child->setPalette(QPalette(Qt::red));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.screen()->devicePixelRatio(), 1.5) << "run with QT_SCALE_FACTOR=1.5";

    // The child's picture as read from the window itself, as under Xwayland.
    const ScreenArea area{window.screen(), 1, 1, window.winId()};
    Bitmap capture;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return CaptureDC(&area, capture, 201, 101) &&
               capture.PixelAt(capture.Width() / 2, capture.Height() / 2) == Bitmap::Rgb(255, 0, 0);
    }));
    // From device pixel 2 (1.5 rounded) to the window's edge at 303 and 153.
    EXPECT_EQ(capture.Width(), 301);
    EXPECT_EQ(capture.Height(), 151);
    EXPECT_EQ(capture.PixelAt(capture.Width() - 1, capture.Height() - 1), Bitmap::Rgb(255, 0, 0));
}

} // namespace
