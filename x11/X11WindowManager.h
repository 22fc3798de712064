#pragma once

#include <xcb/xcb.h>

// The window a running window manager shows itself by: the root's
// _NET_SUPPORTING_WM_CHECK names it, and it names itself the same way.
// XCB_NONE without a window manager, also where one that has gone left its
// properties behind (its window no longer exists or no longer says so).
xcb_window_t LiveWindowManagerCheck(xcb_connection_t* connection, xcb_window_t root);

// Whether a running window manager announces `feature` in the root's
// _NET_SUPPORTED.
bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature);
