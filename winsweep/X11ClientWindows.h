#pragma once

#include <vector>

#include <xcb/xcb.h>

// Under a reparenting window manager each child of the root is a frame, and
// the client window inside it (the one carrying WM_STATE) is the window that
// has the title and takes close requests. Returns, for each of `topLevels`,
// that client window, or the top-level window itself when no window in its
// tree carries WM_STATE (no window manager, or a window it does not manage).
// Each level of the trees is read with one batch of requests.
std::vector<xcb_window_t> ClientWindowsOf(xcb_connection_t* connection, xcb_atom_t wmState,
                                          const std::vector<xcb_window_t>& topLevels);
