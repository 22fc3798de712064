// How long one check takes on a busy desktop: every window is in the
// snapshot, so the check reads the whole window list and closes nothing.
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/X11WindowSystem.h"
#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Asks for zero bytes of the value, because the type alone answers the question: it is None when
// the window lacks the property. A failed request counts as not having it.
bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    return reply && reply->type != XCB_NONE;
}

// A client with many titled, mapped top-level windows, as on a busy desktop.
class BusyDesktop {
public:
    // Title and protocols are set before the window is mapped, so a window manager finds them when
    // it handles the mapping. The windows belong to this connection and vanish when it closes, so
    // the object must outlive the measurement.
    explicit BusyDesktop(int windowCount) : connection_(xcb_connect(nullptr, nullptr)) {
        xcb_connection_t* c = connection_.get();
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_atom_t netWmName = InternAtom(c, "_NET_WM_NAME");
        const xcb_atom_t utf8String = InternAtom(c, "UTF8_STRING");
        const xcb_atom_t protocols = InternAtom(c, "WM_PROTOCOLS");
        const xcb_atom_t deleteWindow = InternAtom(c, "WM_DELETE_WINDOW");
        for (int i = 0; i < windowCount; ++i) {
            const xcb_window_t window = xcb_generate_id(c);
            // Wrapping at 500 keeps the position within 16 bits for any count: window 501 sits at
            // 1, 1.
            const auto offset = static_cast<std::int16_t>(i % 500);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, offset, offset, 80, 40,
                              0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
            const std::string title = "Belge " + std::to_string(i) + " - Metin düzenleyici";
            // Format 8 means the length is in bytes, which is what size() gives for UTF-8 text
            // with letters such as "ü".
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmName, utf8String, 8,
                                static_cast<std::uint32_t>(title.size()), title.data());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1,
                                &deleteWindow);
            xcb_map_window(c, window);
            windows_.push_back(window);
        }
        // Waiting for this reply also sends the requests queued above.
        WaitUntilManaged(HasProperty(c, screen->root, InternAtom(c, "_NET_SUPPORTING_WM_CHECK")));
    }

    bool Connected() const { return xcb_connection_has_error(connection_.get()) == 0; }

private:
    // Under a window manager the windows count as framed clients only once it
    // has set WM_STATE on each.
    void WaitUntilManaged(bool hasWindowManager) {
        xcb_connection_t* c = connection_.get();
        const xcb_atom_t wmState = InternAtom(c, "WM_STATE");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The last window mapped stands for all of them, so there must be at least one under a
        // window manager. Without a manager the loop ends at once; after 30 seconds the benchmark
        // goes on regardless.
        while (hasWindowManager && !HasProperty(c, windows_.back(), wmState) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    XConnection connection_;
    std::vector<xcb_window_t> windows_;
};

void CloseForeignWindowsOnBusyDesktop(benchmark::State& state) {
    const BusyDesktop desktop(static_cast<int>(state.range(0)));
    const auto windows = ConnectX11WindowSystem();
    if (!desktop.Connected() || !windows) {
        state.SkipWithError("no X display");
        return;
    }
    ForeignWindowSweep sweep(*windows, [] { return std::string("İşlem Durum Penceresi"); });
    // Taken after the desktop has put up its windows, so that they belong to the snapshot, and
    // before the loop, so that it is not timed.
    sweep.SnapshotWindows();
    for (auto _ : state) {
        sweep.CloseForeignWindows();
    }
    // Set after the loop, so that filling in the counters adds nothing to the measured time.
    state.counters["titled_windows"] = sweep.CurrentCount - 1;
    state.counters["baseline"] = sweep.BaselineCount - 1;
}

// The argument reaches the function as state.range(0) and becomes the number of windows.
BENCHMARK(CloseForeignWindowsOnBusyDesktop)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
