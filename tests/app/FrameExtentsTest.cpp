// Asking the window manager for a window's frame before it is mapped, on a
// bare X server where the test itself plays the window manager: a running
// one that answers, and the properties one that has gone leaves behind.
#include "app/X11FrameExtents.h"

#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A client on a connection of its own that holds the root's substructure
// redirection, as a window manager does, and answers frame-extents requests
// on a thread of its own while the program waits for the answer.
class StandInWindowManager {
public:
    StandInWindowManager() : connection_(xcb_connect(nullptr, nullptr)) {
        xcb_connection_t* c = connection_.get();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto atoms = InternAtoms(
            c, std::array<std::string_view, 4>{"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK",
                                               "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
        supported_ = atoms[0];
        check_ = atoms[1];
        request_ = atoms[2];
        extents_ = atoms[3];
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        const XReply<xcb_generic_error_t> refused(xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root_, XCB_CW_EVENT_MASK, &mask)));
        redirects_ = refused == nullptr;
    }
    ~StandInWindowManager() {
        xcb_connection_t* c = connection_.get();
        xcb_delete_property(c, root_, supported_);
        xcb_delete_property(c, root_, check_);
        if (checkWindow_ != XCB_NONE) {
            xcb_destroy_window(c, checkWindow_);
        }
        Sync();
    }
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;

    // False where a real window manager runs and holds the redirection.
    bool Redirects() const { return redirects_; }

    void AnnounceFrameExtents() {
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, root_, supported_,
                            XCB_ATOM_ATOM, 32, 1, &request_);
    }
    // A check window that names itself, as a running window manager keeps.
    void ShowItRuns() {
        checkWindow_ = CreateWindow();
        PointCheck(root_, checkWindow_);
        PointCheck(checkWindow_, checkWindow_);
    }
    // The root names a window that exists but does not name itself: the
    // number of a window manager that has gone, given to another window.
    void LeaveCheckOnOtherWindow() {
        checkWindow_ = CreateWindow();
        PointCheck(root_, checkWindow_);
    }
    // The root names a window that no longer exists.
    void LeaveCheckOnGoneWindow() {
        const xcb_window_t gone = CreateWindow();
        xcb_destroy_window(connection_.get(), gone);
        PointCheck(root_, gone);
    }

    // Answers each request with these extents (left, right, top, bottom)
    // until Stop().
    void Serve(std::array<std::uint32_t, 4> extents) {
        Sync();
        server_ = std::thread([this, extents] {
            while (!stop_) {
                const XReply<xcb_generic_event_t> event(xcb_poll_for_event(connection_.get()));
                if (!event) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    continue;
                }
                const auto* message =
                    reinterpret_cast<const xcb_client_message_event_t*>(event.get());
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    message->type == request_) {
                    ++requests_;
                    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, message->window,
                                        extents_, XCB_ATOM_CARDINAL, 32, 4, extents.data());
                    xcb_flush(connection_.get());
                }
            }
        });
    }
    // Stops serving once every request sent so far has come in; returns how
    // many requests came.
    int Stop() {
        Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop_ = true;
        server_.join();
        return requests_;
    }

private:
    xcb_window_t CreateWindow() {
        xcb_connection_t* c = connection_.get();
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        return window;
    }
    void PointCheck(xcb_window_t on, xcb_window_t to) {
        xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, on, check_, XCB_ATOM_WINDOW,
                            32, 1, &to);
    }
    void Sync() { RoundTrip(connection_.get()); }

    XConnection connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t checkWindow_ = XCB_NONE;
    xcb_atom_t supported_ = XCB_NONE;
    xcb_atom_t check_ = XCB_NONE;
    xcb_atom_t request_ = XCB_NONE;
    xcb_atom_t extents_ = XCB_NONE;
    bool redirects_ = false;
    std::thread server_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> requests_ = 0;
};

TEST(FrameExtents, RunningWindowManagerIsAskedAndItsAnswerTaken) {
    StandInWindowManager manager;
    if (!manager.Redirects()) {
        GTEST_SKIP() << "a window manager runs on this display";
    }
    manager.AnnounceFrameExtents();
    manager.ShowItRuns();
    manager.Serve({4, 6, 20, 2});
    QWidget window;
    window.winId();
    EXPECT_EQ(RequestFrameExtents(window), QMargins(4, 20, 6, 2));
    EXPECT_EQ(manager.Stop(), 1);
}

// What a window manager that has gone leaves behind must not hold the window
// up for the answer that never comes.
TEST(FrameExtents, PropertiesOfAGoneWindowManagerAskNobody) {
    const struct {
        const char* left;
        void (StandInWindowManager::*leave)();
    } cases[] = {
        {"_NET_SUPPORTED alone", nullptr},
        {"a check on a window that no longer exists",
         &StandInWindowManager::LeaveCheckOnGoneWindow},
        {"a check on a window that does not name itself",
         &StandInWindowManager::LeaveCheckOnOtherWindow},
    };
    for (const auto& c : cases) {
        StandInWindowManager manager;
        if (!manager.Redirects()) {
            GTEST_SKIP() << "a window manager runs on this display";
        }
        manager.AnnounceFrameExtents();
        if (c.leave != nullptr) {
            (manager.*c.leave)();
        }
        manager.Serve({4, 6, 20, 2});
        QWidget window;
        window.winId();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(RequestFrameExtents(window), QMargins()) << c.left;
        // Waiting for the answer would take 1.5 s.
        EXPECT_LT(clock.elapsed(), 1000) << c.left;
        EXPECT_EQ(manager.Stop(), 0) << c.left;
    }
}

} // namespace
