#include "imaging/PictureSource.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

bool HasExtension(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            connection,
            xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply != nullptr && reply->present != 0;
}

} // namespace

PictureSource PictureSourceFor(const XServerIdentity& server) {
    if (server.hasXwaylandExtension) {
        return PictureSource::OwnWindow;
    }
    for (const QString& name : server.outputNames) {
        if (name.startsWith(QLatin1String("XWAYLAND"))) {
            return PictureSource::OwnWindow;
        }
    }
    return PictureSource::Screen;
}

XServerIdentity IdentifyXServer() {
    XServerIdentity server;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return server;
    }
    server.hasXwaylandExtension = HasExtension(x11->connection(), "XWAYLAND");
    // Qt names its screens after the X server's RandR outputs.
    for (const QScreen* screen : QGuiApplication::screens()) {
        server.outputNames << screen->name();
    }
    return server;
}

PictureSource CurrentPictureSource() {
    return PictureSourceFor(IdentifyXServer());
}
