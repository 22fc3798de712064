#include "EngineSetup.h"

#include "browser/GlRenderer.h"

#include <QByteArray>
#include <QCoreApplication>

namespace {

const char* const FlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// Whether the user gave the engine flags of their own, read before the
// program adds any.
bool UserGaveFlags() {
    static const bool given = qEnvironmentVariableIsSet(FlagsVariable);
    return given;
}

void AddFlag(const char* flag) {
    QByteArray flags = qgetenv(FlagsVariable);
    if (!flags.isEmpty()) {
        flags += ' ';
    }
    flags += flag;
    qputenv(FlagsVariable, flags);
}

} // namespace

void PrepareBrowserEngine() {
    UserGaveFlags(); // read now, before the program adds flags of its own
    // After a navigation within one site the engine keeps showing the previous
    // page until the new one has painted text or images, for up to a second;
    // a page that is only a background would be photographed as the page
    // before it. Show each page as soon as it has painted anything.
    AddFlag("--disable-features=PaintHolding");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool LetEngineUseSoftwareGl() {
    // The user's flags are their choice of how the engine uses the GPU; they
    // can add this flag to theirs.
    if (UserGaveFlags() || !IsSoftwareRenderer(DisplayGlRenderer())) {
        return false;
    }
    // The engine reads its flags when it starts, at the first page.
    AddFlag("--ignore-gpu-blocklist");
    return true;
}

bool EngineKeepsRenderersInside() {
    static const bool inside = [] {
        const QByteArray flags = qgetenv(FlagsVariable);
        return flags.split(' ').contains("--single-process") ||
               QCoreApplication::arguments().contains(QStringLiteral("--single-process"));
    }();
    return inside;
}
