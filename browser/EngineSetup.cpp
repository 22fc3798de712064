#include "EngineSetup.h"

#include <QByteArray>
#include <QCoreApplication>

void PrepareBrowserEngine() {
    // After a navigation within one site the engine keeps showing the previous
    // page until the new one has painted text or images, for up to a second;
    // a page that is only a background would be photographed as the page
    // before it. Show each page as soon as it has painted anything.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    flags += "--disable-features=PaintHolding";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool EngineKeepsRenderersInside() {
    static const bool inside = [] {
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        return flags.split(' ').contains("--single-process") ||
               QCoreApplication::arguments().contains(QStringLiteral("--single-process"));
    }();
    return inside;
}
