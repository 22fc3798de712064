#include "run/ScreenSaverInhibition.h"

#include "common/ApplicationName.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// A missing service answers at once; a session that hangs must not keep the
// Start button or the end of a run waiting long.
constexpr int CallTimeoutMs = 500;

QDBusMessage ScreenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

void ScreenSaverInhibition::Hold() {
    if (IsHeld()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return; // no session bus: nothing to ask
    }
    QDBusMessage inhibit = ScreenSaverCall(QStringLiteral("Inhibit"));
    inhibit << QString(ApplicationName) << QStringLiteral("Web sayfalarının resimleri çekiliyor");
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1 &&
        reply.arguments().front().typeId() == QMetaType::UInt) {
        cookie_ = reply.arguments().front().toUInt();
    }
}

void ScreenSaverInhibition::Release() {
    if (!IsHeld()) {
        return;
    }
    QDBusMessage uninhibit = ScreenSaverCall(QStringLiteral("UnInhibit"));
    uninhibit << *cookie_;
    cookie_.reset();
    QDBusConnection::sessionBus().call(uninhibit, QDBus::Block, CallTimeoutMs);
}
