#include "run/X11WindowManager.h"

#include "x11/QtX11.h"
#include "x11/X11WindowManager.h"

bool WindowManagerIsRunning() {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return LiveWindowManagerCheck(connection, root) != XCB_NONE;
}
