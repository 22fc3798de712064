#include "app/X11FrameExtents.h"

#include "winsweep/X11Reply.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// A window manager answers within a few milliseconds, though a busy machine
// can hold it up; one that has not answered by then is taken to draw no frame.
constexpr int AnswerDeadlineMs = 1500;
constexpr unsigned long PollIntervalMs = 2;

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    const XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : XCB_NONE;
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    const XReply<xcb_get_property_reply_t> supported = TakePropertyReply(
        connection, xcb_get_property(connection, 0, root, InternAtom(connection, "_NET_SUPPORTED"),
                                     XCB_ATOM_ATOM, 0, 1024));
    if (!supported || supported->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    const XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return geometry ? geometry->root : XCB_NONE;
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
bool ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                      QMargins& margins) {
    const XReply<xcb_get_property_reply_t> reply = TakePropertyReply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) {
        return false;
    }
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    margins = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                       static_cast<int>(value[1]), static_cast<int>(value[3]));
    return true;
}

} // namespace

QMargins RequestFrameExtents(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || !window.isWindow()) {
        return {};
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    const xcb_atom_t request = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_NONE || !WindowManagerSupports(connection, root, request)) {
        return {};
    }
    // An answer left from an earlier request must not pass for this one.
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    xcb_delete_property(connection, id, extents);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    QMargins margins;
    const QDeadlineTimer deadline(AnswerDeadlineMs);
    while (!ReadFrameExtents(connection, id, extents, margins) && !deadline.hasExpired()) {
        QThread::msleep(PollIntervalMs);
    }
    return margins;
}
