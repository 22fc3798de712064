#include "app/X11FrameExtents.h"

#include "x11/QtX11.h"
#include "x11/X11Atoms.h"
#include "x11/X11Reply.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

namespace {

// A window manager answers within a few milliseconds, though a busy machine
// can hold it up; one that has not answered by then is taken to draw no frame.
constexpr int AnswerDeadlineMs = 1500;
constexpr unsigned long PollIntervalMs = 2;

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    const auto geometry =
        TakeReply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, window));
    return geometry ? geometry->root : XCB_NONE;
}

// _NET_FRAME_EXTENTS holds left, right, top, bottom.
bool ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                      QMargins& margins) {
    const auto reply = TakePropertyReply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4));
    const auto value = PropertyValues32(reply.get());
    if (value.size() != 4) {
        return false;
    }
    margins = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                       static_cast<int>(value[1]), static_cast<int>(value[3]));
    return true;
}

} // namespace

QMargins RequestFrameExtents(QWidget& window) {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr || !window.isWindow()) {
        return {};
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = RootOf(connection, id);
    const xcb_atom_t request = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (root == XCB_NONE ||
        !AtomListHolds(connection, root, InternAtom(connection, "_NET_SUPPORTED"), request)) {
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
