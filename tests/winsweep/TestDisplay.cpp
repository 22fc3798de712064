#include "tests/winsweep/TestDisplay.h"

#include "x11/X11Atoms.h"
#include "x11/X11WindowManager.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QTest>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

constexpr int DeadlineMilliseconds = 5000;

} // namespace

TestDisplay::TestDisplay() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_.get())) {
        throw std::runtime_error("cannot reach the X display");
    }
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
    hasWindowManager_ = LiveWindowManagerCheck(Connection(), screen_->root) != XCB_NONE;
}

// The server hands the numbers of a client's windows to the next client that
// connects once it has gone. A window manager still busy with the old windows
// would then act on the new ones (seen under mutter 48 now and then, even
// after it had dropped them from its client list): the connection stays open,
// its windows destroyed, until the test program ends, so that the numbers
// are never handed on.
TestDisplay::~TestDisplay() {
    if (!connection_) {
        return;
    }
    DestroyWindows();
    static std::vector<XConnection> retired;
    retired.push_back(std::move(connection_));
}

void TestDisplay::EndAsAProgram() {
    DestroyWindows();
    connection_.reset();
}

void TestDisplay::DestroyWindows() {
    for (const xcb_window_t window : created_) {
        xcb_destroy_window(Connection(), window);
    }
    Sync();
    QDeadlineTimer deadline(DeadlineMilliseconds);
    while (hasWindowManager_ && ManagesAnyOf(created_) && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    created_.clear();
}

bool TestDisplay::ManagesAnyOf(const std::vector<xcb_window_t>& windows) {
    const auto reply = TakePropertyReply(
        Connection(), xcb_get_property(Connection(), 0, screen_->root, Atom("_NET_CLIENT_LIST"),
                                       XCB_ATOM_WINDOW, 0, 4096));
    const auto clients = PropertyValues32(reply.get());
    return std::any_of(clients.begin(), clients.end(), [&windows](xcb_window_t client) {
        return std::find(windows.begin(), windows.end(), client) != windows.end();
    });
}

xcb_atom_t TestDisplay::Atom(const std::string& name) {
    return InternAtom(Connection(), name);
}

xcb_window_t TestDisplay::Create(xcb_window_t parent, const WindowSpec& spec) {
    const xcb_window_t window = xcb_generate_id(Connection());
    // Spread the windows out so a window manager places each where asked.
    const auto offset = static_cast<std::int16_t>(20 + (nextPosition_++ % 20) * 10);
    created_.push_back(window);
    xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, window, parent, offset, offset, 120, 60,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
    if (!spec.title.empty()) {
        SetTitle(window, spec.title, spec.property);
    }
    if (spec.takesDeleteRequests) {
        const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
        xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, Atom("WM_PROTOCOLS"),
                            XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    }
    if (spec.mapped) {
        xcb_map_window(Connection(), window);
    }
    Sync();
    return window;
}

xcb_window_t TestDisplay::Open(const WindowSpec& spec) {
    const xcb_window_t window = Create(screen_->root, spec);
    if (spec.mapped && hasWindowManager_) {
        WaitUntilFramed(window);
    }
    return window;
}

xcb_window_t TestDisplay::OpenChild(xcb_window_t parent, const WindowSpec& spec) {
    return Create(parent, spec);
}

void TestDisplay::SetWmState(xcb_window_t window) {
    const std::uint32_t normalState[] = {1, XCB_NONE};
    const xcb_atom_t wmState = Atom("WM_STATE");
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2,
                        normalState);
    Sync();
}

void TestDisplay::SetTitle(xcb_window_t window, const std::string& title, TitleProperty property) {
    switch (property) {
    case TitleProperty::NetWmName:
        xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_NAME"),
                            Atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(title.size()),
                            title.data());
        break;
    case TitleProperty::WmNameLatin1:
        SetWmName(window, "STRING", QString::fromStdString(title).toLatin1().toStdString());
        break;
    case TitleProperty::WmNameCompoundText:
        // Compound text starts out as ASCII and Latin-1 without any escape.
        SetWmName(window, "COMPOUND_TEXT", QString::fromStdString(title).toLatin1().toStdString());
        break;
    }
    Sync();
}

void TestDisplay::SetWmName(xcb_window_t window, const std::string& type,
                            const std::string& bytes) {
    xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, Atom(type),
                        8, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    Sync();
}

void TestDisplay::Destroy(xcb_window_t window) {
    // A window manager takes its frame away a moment later; from mutter 44 on
    // the frame is a window of mutter's frames client that carries the
    // window's title, so until it goes the title is still on the desktop.
    const xcb_window_t frame = hasWindowManager_ ? TopLevelOf(window) : window;
    xcb_destroy_window(Connection(), window);
    Sync();
    QDeadlineTimer deadline(DeadlineMilliseconds);
    while (frame != window && Exists(frame)) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("the window manager kept the frame of a destroyed window");
        }
        QTest::qWait(10);
    }
}

bool TestDisplay::Exists(xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        Connection(), xcb_get_window_attributes(Connection(), window), &error));
    const XReply<xcb_generic_error_t> dropped(error);
    return reply != nullptr;
}

xcb_window_t TestDisplay::TopLevelOf(xcb_window_t window) {
    for (;;) {
        const XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), window), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE) {
            return window;
        }
        window = tree->parent;
    }
}

void TestDisplay::Raise(xcb_window_t window, xcb_window_t other) {
    // Under a window manager the request goes to it, which restacks the frame.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(Connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    Sync();
    QDeadlineTimer deadline(DeadlineMilliseconds);
    while (!IsAbove(window, other)) {
        if (deadline.hasExpired()) {
            throw std::runtime_error("a test window was not raised");
        }
        QTest::qWait(10);
    }
}

bool TestDisplay::IsAbove(xcb_window_t window, xcb_window_t other) {
    const xcb_window_t upper = TopLevelOf(window);
    const xcb_window_t lower = TopLevelOf(other);
    const XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(Connection(), xcb_query_tree(Connection(), screen_->root), nullptr));
    if (!tree || upper == lower) {
        return false;
    }
    // The root lists its children bottom to top.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    return std::find(std::find(children, end, lower), end, upper) != end;
}

void TestDisplay::WaitUntilFramed(xcb_window_t window) {
    const xcb_atom_t wmState = Atom("WM_STATE");
    QDeadlineTimer deadline(DeadlineMilliseconds);
    while (!deadline.hasExpired()) {
        if (TopLevelOf(window) != window && HasProperty(Connection(), window, wmState)) {
            return;
        }
        QTest::qWait(10);
    }
    throw std::runtime_error("the window manager did not frame a test window");
}

void TestDisplay::Sync() {
    RoundTrip(Connection());
}

void TestDisplay::CollectEvents(std::map<xcb_window_t, int>& requests) {
    const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
    while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(Connection())}) {
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            continue;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->type == protocols && message->data.data32[0] == deleteWindow) {
            ++requests[message->window];
        }
    }
}

std::map<xcb_window_t, int> TestDisplay::TakeCloseRequests(int expected) {
    std::map<xcb_window_t, int> requests;
    const auto total = [&requests] {
        int sum = 0;
        for (const auto& [window, count] : requests) {
            sum += count;
        }
        return sum;
    };
    QDeadlineTimer deadline(DeadlineMilliseconds);
    CollectEvents(requests);
    while (total() < expected && !deadline.hasExpired()) {
        QTest::qWait(10);
        CollectEvents(requests);
    }
    // Requests beyond the expected ones are caught too: anything sent before
    // this round trip is in the queue after it.
    Sync();
    CollectEvents(requests);
    return requests;
}
