/*
 * Finds out whether a window manager is running by following one property twice: from the root
 * window to the window it names, then from that window to itself. Each question waits for the X
 * server's answer on Qt's own connection.
 */
#include "run/X11WindowManager.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// xcb allocates its replies with malloc, so they must go back through free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name) {
    // The 1 asks for the atom only if it exists: a name no program has interned gives
    // XCB_ATOM_NONE instead of a new atom.
    const auto cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window that `window`'s property `atom` names; none when the window does
// not exist or has no such property.
xcb_window_t NamedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    const auto cookie = xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1);
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection, cookie, &error));
    std::free(error);
    // Format 32 with at least 4 bytes means there is one whole window id to copy.
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return xcb_window_t{XCB_WINDOW_NONE};
    }
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
    return named;
}

} // namespace

bool WindowManagerIsRunning() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    const xcb_atom_t check = ExistingAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_window_t manager = NamedWindow(connection, root, check);
    // The id on the root may be stale, or reused by another window, so that window must name
    // itself too.
    return manager != XCB_WINDOW_NONE && NamedWindow(connection, manager, check) == manager;
}
