#include "x11/X11WindowManager.h"

#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

namespace {

xcb_window_t CheckWindowNamedBy(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t check) {
    const auto reply = TakePropertyReply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1));
    const auto values = PropertyValues32(reply.get());
    return values.size() == 1 ? values.front() : XCB_NONE;
}

} // namespace

xcb_window_t LiveWindowManagerCheck(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t named = CheckWindowNamedBy(connection, root, check);
    if (named == XCB_NONE || CheckWindowNamedBy(connection, named, check) != named) {
        return XCB_NONE;
    }
    return named;
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    return LiveWindowManagerCheck(connection, root) != XCB_NONE &&
           AtomListHolds(connection, root, InternAtom(connection, "_NET_SUPPORTED"), feature);
}
