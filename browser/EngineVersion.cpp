/*
 * Puts the two version strings reported by the Qt library into one phrase.
 */
#include "browser/EngineVersion.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

QString EngineVersion() {
    return QStringLiteral("Qt WebEngine %1 (Chromium %2)")
        .arg(QLatin1String(qWebEngineVersion()), QLatin1String(qWebEngineChromiumVersion()));
}
