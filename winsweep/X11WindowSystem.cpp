#include "winsweep/X11WindowSystem.h"

#include "winsweep/WindowTitle.h"
#include "winsweep/X11ClientWindows.h"
#include "winsweep/X11TitleText.h"
#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// Enough of a title property for 99 characters of four bytes each, with room
// for the escape sequences of compound text (in 32-bit units).
constexpr std::uint32_t TitleReadLength = 256;

struct Atoms {
    xcb_atom_t netWmName = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t compoundText = XCB_NONE;
    xcb_atom_t wmState = XCB_NONE;
    xcb_atom_t netClientList = XCB_NONE;
    xcb_atom_t wmProtocols = XCB_NONE;
    xcb_atom_t wmDeleteWindow = XCB_NONE;
};

Atoms InternAtoms(xcb_connection_t* connection) {
    // In the order of the members of Atoms.
    constexpr std::array<std::string_view, 7> names = {
        "_NET_WM_NAME",     "UTF8_STRING",  "COMPOUND_TEXT",   "WM_STATE",
        "_NET_CLIENT_LIST", "WM_PROTOCOLS", "WM_DELETE_WINDOW"};
    const auto [netWmName, utf8String, compoundText, wmState, netClientList, wmProtocols,
                wmDeleteWindow] = InternAtoms(connection, names);
    return {netWmName,     utf8String,  compoundText,  wmState,
            netClientList, wmProtocols, wmDeleteWindow};
}

std::string_view PropertyText(const xcb_get_property_reply_t* reply) {
    if (!reply || reply->format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply))};
}

class X11WindowSystem final : public WindowSystem {
public:
    X11WindowSystem(XConnection connection, xcb_window_t root)
        : connection_(std::move(connection)), root_(root), atoms_(InternAtoms(c())) {}

    std::vector<WindowId> TopLevelWindows() override;
    std::vector<std::string> TitlesOf(const std::vector<WindowId>& windows) override;
    std::optional<WindowId> FindWindowByTitle(const std::string& title,
                                              const WindowSet& spared) override;
    std::vector<WindowId> GoneOf(const std::vector<WindowId>& windows) override;
    void AskToClose(WindowId window) override;

private:
    xcb_connection_t* c() const { return connection_.get(); }
    std::string DecodeWmName(const xcb_get_property_reply_t* reply) const;
    bool TakesDeleteRequests(xcb_window_t window);
    void DiscardEvents();

    XConnection connection_;
    xcb_window_t root_;
    Atoms atoms_;
};

std::vector<WindowSystem::WindowId> X11WindowSystem::TopLevelWindows() {
    DiscardEvents();
    const XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c(), xcb_query_tree(c(), root_), nullptr));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // The root lists its children bottom to top; the desktop's window list
    // reads from the topmost window down, and so does the title look-up.
    std::vector<xcb_window_t> topmostFirst(children,
                                           children + xcb_query_tree_children_length(tree.get()));
    std::reverse(topmostFirst.begin(), topmostFirst.end());
    return ClientWindowsOf(c(), root_, atoms_.wmState, atoms_.netClientList, topmostFirst);
}

std::vector<std::string> X11WindowSystem::TitlesOf(const std::vector<WindowId>& windows) {
    // All requests go out before the first reply is awaited: one round trip
    // for the whole desktop.
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (const WindowId window : windows) {
        cookies.emplace_back(xcb_get_property(c(), 0, window, atoms_.netWmName, atoms_.utf8String,
                                              0, TitleReadLength),
                             xcb_get_property(c(), 0, window, XCB_ATOM_WM_NAME,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, TitleReadLength));
    }
    std::vector<std::string> titles;
    titles.reserve(windows.size());
    for (const auto& [netWmName, wmName] : cookies) {
        const auto netReply = TakePropertyReply(c(), netWmName);
        const auto wmReply = TakePropertyReply(c(), wmName);
        std::string title = CutTitle(PropertyText(netReply.get()));
        if (title.empty()) {
            title = CutTitle(DecodeWmName(wmReply.get()));
        }
        titles.push_back(std::move(title));
    }
    return titles;
}

std::string X11WindowSystem::DecodeWmName(const xcb_get_property_reply_t* reply) const {
    const std::string_view text = PropertyText(reply);
    if (text.empty()) {
        return {};
    }
    if (reply->type == XCB_ATOM_STRING) {
        return Latin1ToUtf8(text);
    }
    if (reply->type == atoms_.utf8String) {
        return std::string(text);
    }
    if (reply->type == atoms_.compoundText) {
        return CompoundTextToUtf8(text);
    }
    return {};
}

std::optional<WindowSystem::WindowId> X11WindowSystem::FindWindowByTitle(const std::string& title,
                                                                         const WindowSet& spared) {
    const std::string wanted = CutTitle(title);
    if (wanted.empty()) {
        return std::nullopt;
    }
    // Spared windows are passed over before their titles are even asked for.
    std::vector<WindowId> windows = TopLevelWindows();
    std::erase_if(windows, [&spared](WindowId window) { return spared.count(window) != 0; });
    const std::vector<std::string> titles = TitlesOf(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (titles[i] == wanted) {
            return windows[i];
        }
    }
    return std::nullopt;
}

std::vector<WindowSystem::WindowId> X11WindowSystem::GoneOf(const std::vector<WindowId>& windows) {
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (const WindowId window : windows) {
        cookies.push_back(xcb_get_window_attributes(c(), window));
    }
    std::vector<WindowId> gone;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (!TakeReply(xcb_get_window_attributes_reply, c(), cookies[i])) {
            gone.push_back(windows[i]);
        }
    }
    return gone;
}

bool X11WindowSystem::TakesDeleteRequests(xcb_window_t window) {
    return AtomListHolds(c(), window, atoms_.wmProtocols, atoms_.wmDeleteWindow);
}

void X11WindowSystem::AskToClose(WindowId window) {
    // Only the polite ICCCM request: a client that does not take it keeps its
    // window, and no window is ever destroyed or its client killed from here.
    if (!TakesDeleteRequests(window)) {
        return;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atoms_.wmProtocols;
    event.data.data32[0] = atoms_.wmDeleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t cookie = xcb_send_event_checked(c(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                            reinterpret_cast<const char*>(&event));
    // The window may be gone by now; its error is of no interest.
    const XReply<xcb_generic_error_t> dropped(xcb_request_check(c(), cookie));
}

void X11WindowSystem::DiscardEvents() {
    // This connection selects no events, but the server still sends a few to
    // every client (keyboard mapping changes); drop them so none pile up.
    while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(c())}) {
    }
}

} // namespace

std::unique_ptr<WindowSystem> ConnectX11WindowSystem() {
    int screenNumber = 0;
    XConnection connection(xcb_connect(nullptr, &screenNumber));
    if (!connection || xcb_connection_has_error(connection.get())) {
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return nullptr;
    }
    const xcb_window_t root = screens.data->root;
    return std::make_unique<X11WindowSystem>(std::move(connection), root);
}
