/*
 * Plays a screen-saver service on the session bus and keeps a record of its calls. Bus calls run
 * in the service object's own thread and append to a list under a mutex, while tests read copies
 * of it from theirs. Whether anything is inhibited is worked out from that list on demand, not
 * stored.
 */
#include "tests/run/ScreenSaverStandIn.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <algorithm>
#include <set>

namespace {
const QString ConnectionName = QStringLiteral("screen-saver-stand-in");
const QString ServiceName = QStringLiteral("org.freedesktop.ScreenSaver");
} // namespace

uint ScreenSaverStandIn::Service::Inhibit(const QString& application, const QString& reason) {
    const uint cookie = nextCookie_++;
    // Recorded before the sleep, so a test sees the request while its answer is still pending. The
    // sleep blocks the service's thread, and later calls queue behind it.
    owner_.Record({QStringLiteral("Inhibit"), application, reason, cookie});
    QThread::msleep(static_cast<unsigned long>(owner_.answerDelayMs_.load()));
    return cookie;
}

void ScreenSaverStandIn::Service::UnInhibit(uint cookie) {
    owner_.Record({QStringLiteral("UnInhibit"), {}, {}, cookie});
}

ScreenSaverStandIn::ScreenSaverStandIn() {
    service_ = new Service(*this);
    // Moved before it is registered, so that the first bus call already lands in the thread.
    service_->moveToThread(&thread_);
    thread_.start();
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
    // The object goes up before the name, so a caller that finds the service also finds its
    // object.
    registered_ = bus.isConnected() &&
                  bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), service_,
                                     QDBusConnection::ExportAllSlots) &&
                  bus.registerService(ServiceName);
}

ScreenSaverStandIn::~ScreenSaverStandIn() {
    {
        // Scoped so that this handle is gone before the connection is dropped by name.
        QDBusConnection bus(ConnectionName);
        bus.unregisterService(ServiceName);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    QDBusConnection::disconnectFromBus(ConnectionName);
    thread_.quit();
    // The service object may be deleted from here once its thread has finished.
    thread_.wait();
    delete service_;
}

void ScreenSaverStandIn::Record(const Call& call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(call);
}

std::vector<ScreenSaverStandIn::Call> ScreenSaverStandIn::Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

bool ScreenSaverStandIn::IsInhibited() const {
    std::multiset<unsigned int> held;
    for (const Call& call : Calls()) {
        if (call.method == QLatin1String("Inhibit")) {
            held.insert(call.cookie);
        } else if (const auto found = held.find(call.cookie); found != held.end()) {
            // Erases one entry by iterator; erasing by value would drop duplicates too. Inhibit
            // 41, Inhibit 42, UnInhibit 41 leaves 42 held, and an unknown cookie changes nothing.
            held.erase(found);
        }
    }
    return !held.empty();
}
