#include "run/ScreenSaverInhibition.h"

#include "common/ApplicationName.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>
#include <utility>

namespace {

// A session that hangs must not keep the end of a run waiting long.
constexpr int ReleaseTimeoutMs = 500;

QDBusMessage ScreenSaverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

enum class Delivery { WaitedFor, Sent };

void UnInhibit(unsigned int cookie, Delivery delivery) {
    QDBusMessage uninhibit = ScreenSaverCall(QStringLiteral("UnInhibit"));
    uninhibit << cookie;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (delivery == Delivery::WaitedFor) {
        bus.call(uninhibit, QDBus::Block, ReleaseTimeoutMs);
    } else {
        bus.send(uninhibit);
    }
}

} // namespace

struct ScreenSaverInhibition::State {
    // The request whose answer is wanted; an answer to any other (one asked
    // for before a Release) is given back as it comes.
    const QDBusPendingCallWatcher* wanted = nullptr;
    std::optional<unsigned int> cookie;
};

ScreenSaverInhibition::ScreenSaverInhibition() : state_(std::make_shared<State>()) {}

ScreenSaverInhibition::~ScreenSaverInhibition() {
    Release();
}

bool ScreenSaverInhibition::IsHeld() const {
    return state_->cookie.has_value();
}

void ScreenSaverInhibition::Hold() {
    if (IsHeld() || state_->wanted != nullptr) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return; // no session bus: nothing to ask
    }
    QDBusMessage inhibit = ScreenSaverCall(QStringLiteral("Inhibit"));
    inhibit << QString(ApplicationName) << QStringLiteral("Web sayfalarının resimleri çekiliyor");
    // The application owns the watcher, so that an answer still out when
    // this object goes is given back too; without an event loop none comes.
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(inhibit), QCoreApplication::instance());
    state_->wanted = watcher;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = state_](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         const QDBusPendingReply<unsigned int> reply = *answered;
                         const bool wanted = state->wanted == answered;
                         if (wanted) {
                             state->wanted = nullptr;
                         }
                         if (reply.isError()) {
                             return; // no such service: the run goes on as before
                         }
                         if (wanted) {
                             state->cookie = reply.value();
                         } else {
                             // Nothing waits on a cookie nobody wants.
                             UnInhibit(reply.value(), Delivery::Sent);
                         }
                     });
}

void ScreenSaverInhibition::Release() {
    state_->wanted = nullptr;
    if (const std::optional<unsigned int> cookie = std::exchange(state_->cookie, std::nullopt)) {
        // Waited for, so that it reaches the session even when the program
        // ends right after.
        UnInhibit(*cookie, Delivery::WaitedFor);
    }
}
