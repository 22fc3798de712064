// Telling a live window manager from the marks one leaves on the root window,
// on a bare X server: the test plays the window manager's part itself.
#include "run/MaximisedWindow.h"
#include "run/X11WindowManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// Waits until the X server has carried out every request made so far.
void Sync() {
    std::free(xcb_get_input_focus_reply(Connection(), xcb_get_input_focus(Connection()), nullptr));
}

xcb_atom_t CheckAtom() {
    const char* name = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            Connection(),
            xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply->atom;
}

void PointAt(xcb_window_t window, xcb_window_t target) {
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, CheckAtom(), XCB_ATOM_WINDOW,
                        32, 1, &target);
    Sync();
}

xcb_window_t Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

// The window a window manager keeps for the check, not mapped.
xcb_window_t MakeCheckWindow() {
    const xcb_window_t window = xcb_generate_id(Connection());
    xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, window, Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    return window;
}

class WindowManagerCheck : public ::testing::Test {
protected:
    void SetUp() override {
        if (WindowManagerIsRunning()) {
            GTEST_SKIP() << "a window manager runs: its marks are not the test's to change";
        }
        ownMarks_ = true;
    }
    void TearDown() override {
        if (ownMarks_) {
            xcb_delete_property(Connection(), Root(), CheckAtom());
            Sync();
        }
    }

private:
    bool ownMarks_ = false;
};

TEST_F(WindowManagerCheck, OnlyAWindowThatNamesItselfMarksALiveManager) {
    EXPECT_FALSE(WindowManagerIsRunning()) << "no marks at all";

    const xcb_window_t check = MakeCheckWindow();
    PointAt(Root(), check);
    EXPECT_FALSE(WindowManagerIsRunning()) << "the check window does not name itself";
    PointAt(check, check);
    EXPECT_TRUE(WindowManagerIsRunning());

    // The manager has ended and left its mark on the root window behind.
    xcb_destroy_window(Connection(), check);
    Sync();
    EXPECT_FALSE(WindowManagerIsRunning()) << "a window that no longer exists";
}

TEST_F(WindowManagerCheck, WithoutAManagerNothingIsWaitedFor) {
    QWidget window;
    window.setGeometry(10, 10, 200, 100);
    window.show();
    window.setWindowState(Qt::WindowMaximized); // no one to act on it
    QElapsedTimer clock;
    clock.start();
    WaitForMaximisedSize(window, 60000);
    EXPECT_LT(clock.elapsed(), 30000) << "waited for the limit";
    EXPECT_EQ(window.size(), QSize(200, 100));
}

} // namespace
