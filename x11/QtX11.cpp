#include "x11/QtX11.h"

#include "x11/X11Reply.h"

#include <QGuiApplication>

#include <cstring>

xcb_connection_t* QtX11Connection() {
    if (qGuiApp == nullptr) {
        return nullptr;
    }
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

bool QtX11ServerHasExtension(const char* name) {
    xcb_connection_t* connection = QtX11Connection();
    if (connection == nullptr) {
        return false;
    }
    const auto reply = TakeReply(
        xcb_query_extension_reply, connection,
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name));
    return reply != nullptr && reply->present != 0;
}
