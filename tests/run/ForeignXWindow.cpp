/*
 * Puts a plain window on the X server through its own xcb connection and answers close requests
 * sent to it. The constructor creates, names and maps the window; after that nothing happens until
 * HandleEvents is called, which drains the queue without blocking, counts the requests and
 * destroys the window at the first.
 */
#include "ForeignXWindow.h"

#include "x11/X11Atoms.h"

ForeignXWindow::ForeignXWindow(const QString& title, const QColor& colour, const QRect& geometry)
    : connection_(xcb_connect(nullptr, nullptr)) {
    xcb_connection_t* connection = connection_.get();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window_ = xcb_generate_id(connection);
    // Values follow the order of the mask bits: background pixel without its alpha byte, then
    // override-redirect, which keeps a window manager from placing or framing the window.
    const uint32_t values[] = {colour.rgb() & 0xffffffu, 1u};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root,
                      static_cast<int16_t>(geometry.x()), static_cast<int16_t>(geometry.y()),
                      static_cast<uint16_t>(geometry.width()),
                      static_cast<uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window_, InternAtom(connection, "_NET_WM_NAME"),
        InternAtom(connection, "UTF8_STRING"), 8, static_cast<uint32_t>(name.size()), name.data());
    deleteWindow_ = InternAtom(connection, "WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_,
                        InternAtom(connection, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 32, 1,
                        &deleteWindow_);
    xcb_map_window(connection, window_);
    xcb_flush(connection);
}

void ForeignXWindow::HandleEvents() {
    // A null event means the queue is empty. The mask drops the bit that marks sent events: 0xa1
    // becomes 0x21, a client message.
    while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())}) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            continue;
        }
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (message->data.data32[0] == deleteWindow_) {
            ++closeRequests_;
            // Later requests are still counted, but the window is destroyed only once.
            if (open_) {
                open_ = false;
                xcb_destroy_window(connection_.get(), window_);
                xcb_flush(connection_.get());
            }
        }
    }
}
