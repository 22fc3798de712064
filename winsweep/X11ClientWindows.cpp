#include "winsweep/X11ClientWindows.h"

#include "winsweep/X11Reply.h"

#include <cstddef>

namespace {

// Frames nest their client a level or two down; deeper trees are a client's
// own child windows, which never carry WM_STATE.
constexpr int MaxSearchDepth = 6;

// A top-level window whose client is still being looked for, and the windows
// of its tree at the level being read.
struct Search {
    std::size_t topLevel;
    std::vector<xcb_window_t> candidates;
};

struct PendingRequests {
    xcb_get_property_cookie_t wmState;
    xcb_query_tree_cookie_t children;
};

bool HasProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    const auto reply = TakePropertyReply(connection, cookie);
    return reply && reply->type != XCB_NONE;
}

void AppendChildren(xcb_connection_t* connection, xcb_query_tree_cookie_t cookie,
                    std::vector<xcb_window_t>& out) {
    xcb_generic_error_t* error = nullptr;
    const XReply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection, cookie, &error));
    const XReply<xcb_generic_error_t> dropped(error);
    if (!reply) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    out.insert(out.end(), children, children + xcb_query_tree_children_length(reply.get()));
}

// Reads one level of every search: whether each candidate carries WM_STATE
// and, for the next level, its children. Settles the searches that found a
// client and returns the ones that go on.
std::vector<Search> ReadLevel(xcb_connection_t* connection, xcb_atom_t wmState,
                              std::vector<Search>& searches, std::vector<xcb_window_t>& clients) {
    std::vector<std::vector<PendingRequests>> requests;
    for (const Search& search : searches) {
        auto& level = requests.emplace_back();
        for (const xcb_window_t window : search.candidates) {
            level.push_back(
                {xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                 xcb_query_tree(connection, window)});
        }
    }
    std::vector<Search> next;
    for (std::size_t s = 0; s < searches.size(); ++s) {
        const Search& search = searches[s];
        bool found = false;
        Search deeper{search.topLevel, {}};
        // Every reply is collected, even after a find, so none is left queued.
        for (std::size_t c = 0; c < search.candidates.size(); ++c) {
            if (HasProperty(connection, requests[s][c].wmState) && !found) {
                clients[search.topLevel] = search.candidates[c];
                found = true;
            }
            AppendChildren(connection, requests[s][c].children, deeper.candidates);
        }
        if (!found && !deeper.candidates.empty()) {
            next.push_back(std::move(deeper));
        }
    }
    return next;
}

} // namespace

std::vector<xcb_window_t> ClientWindowsOf(xcb_connection_t* connection, xcb_atom_t wmState,
                                          const std::vector<xcb_window_t>& topLevels) {
    std::vector<xcb_window_t> clients = topLevels;
    std::vector<Search> searches;
    for (std::size_t i = 0; i < topLevels.size(); ++i) {
        searches.push_back({i, {topLevels[i]}});
    }
    for (int depth = 0; depth < MaxSearchDepth && !searches.empty(); ++depth) {
        searches = ReadLevel(connection, wmState, searches, clients);
    }
    return clients;
}
