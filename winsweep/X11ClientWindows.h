#pragma once

#include <vector>

#include <xcb/xcb.h>

// Under a reparenting window manager each child of the root is a frame, and
// the client window inside it (the one carrying WM_STATE) is the window that
// has the title and takes close requests. Returns, for each of `topLevels`
// (children of `root`), that client window, or the top-level window itself
// when it holds no client (no window manager, or a window it does not
// manage).
//
// The frames of the clients the window manager lists in _NET_CLIENT_LIST are
// found by walking up from each client, a few requests in all; only the
// remaining top-level windows are searched level by level for WM_STATE. Each
// step sends all its requests before it waits for the first reply.
std::vector<xcb_window_t> ClientWindowsOf(xcb_connection_t* connection, xcb_window_t root,
                                          xcb_atom_t wmState, xcb_atom_t netClientList,
                                          const std::vector<xcb_window_t>& topLevels);
