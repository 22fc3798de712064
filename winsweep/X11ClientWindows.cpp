#include "winsweep/X11ClientWindows.h"

#include "x11/X11Reply.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace {

// Frames nest their client a level or two down; deeper trees are a client's
// own child windows, which never carry WM_STATE.
constexpr int MaxSearchDepth = 6;

using FrameClients = std::unordered_map<xcb_window_t, xcb_window_t>;

std::vector<xcb_window_t> ListedClients(xcb_connection_t* connection, xcb_window_t root,
                                        xcb_atom_t netClientList) {
    const auto reply =
        TakePropertyReply(connection, xcb_get_property(connection, 0, root, netClientList,
                                                       XCB_ATOM_WINDOW, 0, UINT32_MAX / 4));
    const auto clients = PropertyValues32(reply.get());
    return {clients.begin(), clients.end()};
}

// The top-level window (frame) that holds each listed client, found by
// walking up the tree from the clients, all of them a level at a time. The
// list can name a window that has just gone and whose number the server has
// given to another client's window: only a window carrying WM_STATE counts.
FrameClients FramesOfListedClients(xcb_connection_t* connection, xcb_window_t root,
                                   xcb_atom_t wmState, xcb_atom_t netClientList,
                                   const std::vector<xcb_window_t>& topLevels) {
    const std::unordered_set<xcb_window_t> topLevelSet(topLevels.begin(), topLevels.end());
    FrameClients frames;
    struct Walk {
        xcb_window_t client;
        xcb_window_t at;
        xcb_get_property_cookie_t state;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<Walk> walks;
    for (const xcb_window_t client : ListedClients(connection, root, netClientList)) {
        walks.push_back(
            {client, client,
             xcb_get_property(connection, 0, client, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
             xcb_query_tree(connection, client)});
    }
    for (int depth = 0; depth < MaxSearchDepth && !walks.empty(); ++depth) {
        std::vector<Walk> higher;
        for (const Walk& walk : walks) {
            const auto tree = TakeReply(xcb_query_tree_reply, connection, walk.tree);
            if (depth == 0) {
                const auto state = TakePropertyReply(connection, walk.state);
                if (!state || state->type == XCB_NONE) {
                    continue;
                }
            }
            if (!tree || tree->parent == XCB_NONE || tree->parent == root) {
                continue; // gone, or a client the manager has not framed
            }
            if (topLevelSet.count(tree->parent) != 0) {
                frames.emplace(tree->parent, walk.client);
            } else {
                higher.push_back({walk.client, tree->parent, {}, {}});
            }
        }
        for (Walk& walk : higher) {
            walk.tree = xcb_query_tree(connection, walk.at);
        }
        walks = std::move(higher);
    }
    return frames;
}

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

// Reads one level of every search: whether each candidate carries WM_STATE
// and, for the next level, its children. Settles the searches that found a
// client and returns the ones that go on.
std::vector<Search> ReadLevel(xcb_connection_t* connection, xcb_atom_t wmState,
                              const std::vector<Search>& searches,
                              std::vector<xcb_window_t>& clients) {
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
            const auto state = TakePropertyReply(connection, requests[s][c].wmState);
            if (state && state->type != XCB_NONE && !found) {
                clients[search.topLevel] = search.candidates[c];
                found = true;
            }
            if (const auto tree =
                    TakeReply(xcb_query_tree_reply, connection, requests[s][c].children)) {
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                deeper.candidates.insert(deeper.candidates.end(), children,
                                         children + xcb_query_tree_children_length(tree.get()));
            }
        }
        if (!found && !deeper.candidates.empty()) {
            next.push_back(std::move(deeper));
        }
    }
    return next;
}

} // namespace

std::vector<xcb_window_t> ClientWindowsOf(xcb_connection_t* connection, xcb_window_t root,
                                          xcb_atom_t wmState, xcb_atom_t netClientList,
                                          const std::vector<xcb_window_t>& topLevels) {
    std::vector<xcb_window_t> clients = topLevels;
    const FrameClients frames =
        FramesOfListedClients(connection, root, wmState, netClientList, topLevels);
    std::vector<Search> searches;
    for (std::size_t i = 0; i < topLevels.size(); ++i) {
        if (const auto frame = frames.find(topLevels[i]); frame != frames.end()) {
            clients[i] = frame->second;
        } else {
            searches.push_back({i, {topLevels[i]}});
        }
    }
    for (int depth = 0; depth < MaxSearchDepth && !searches.empty(); ++depth) {
        searches = ReadLevel(connection, wmState, searches, clients);
    }
    return clients;
}
