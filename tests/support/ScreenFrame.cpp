/*
 * Climbs from the window to its ancestor directly below the root and returns that one's geometry,
 * whose position is then in screen coordinates. An empty rectangle means no connection or no
 * geometry reply.
 */
#include "tests/support/ScreenFrame.h"

#include "x11/QtX11.h"
#include "x11/X11Reply.h"

#include <QWidget>

QRect OuterRectangleOnScreen(QWidget& window) {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr) {
        return {};
    }
    auto outer = static_cast<xcb_window_t>(window.winId());
    for (;;) {
        const XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, outer), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == XCB_NONE) {
            break;
        }
        outer = tree->parent;
    }
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, outer), nullptr));
    if (!geometry) {
        return {};
    }
    // The server's width and height leave the border out: 100 wide with a border of 2 spans 104.
    const int border = 2 * geometry->border_width;
    return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
}
