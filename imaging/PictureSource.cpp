/*
 * Queries the X server for its extension and output names, then chooses between reading the screen
 * and the program's own window; no answer is stored here between calls.
 */
#include "imaging/PictureSource.h"

#include "x11/QtX11.h"

#include <QGuiApplication>
#include <QScreen>

PictureSource PictureSourceFor(const XServerIdentity& server) {
    if (server.hasXwaylandExtension) {
        return PictureSource::OwnWindow;
    }
    // One matching prefix is enough: "XWAYLAND0" gives OwnWindow, while "eDP-1" alone falls
    // through to Screen.
    for (const QString& name : server.outputNames) {
        if (name.startsWith(QLatin1String("XWAYLAND"))) {
            return PictureSource::OwnWindow;
        }
    }
    return PictureSource::Screen;
}

XServerIdentity IdentifyXServer() {
    XServerIdentity server;
    if (QtX11Connection() == nullptr) {
        // The default identity, without extension or names, makes PictureSourceFor choose Screen.
        return server;
    }
    server.hasXwaylandExtension = QtX11ServerHasExtension("XWAYLAND");
    // Qt names its screens after the X server's RandR outputs.
    for (const QScreen* screen : QGuiApplication::screens()) {
        server.outputNames << screen->name();
    }
    return server;
}

PictureSource CurrentPictureSource() {
    return PictureSourceFor(IdentifyXServer());
}
