/*
 * Records each intercepted request with its time since Restart, its type and whether it leaves
 * this machine, and hands out copies or a list of the outside addresses.
 */
#include "RequestLog.h"

#include <QMutexLocker>
#include <QUrl>

namespace {
bool IsOutside(const QUrl& url) {
    const QString scheme = url.scheme();
    if (scheme != "http" && scheme != "https" && scheme != "ws" && scheme != "wss" &&
        scheme != "ftp") {
        return false; // data:, blob:, file:, about:, the engine's own pages
    }
    const QString host = url.host();
    return host != "127.0.0.1" && host != "localhost" && host != "::1";
}
} // namespace

void RequestLog::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    const QMutexLocker lock(&mutex_);
    // Until Restart has started the clock, requests are noted at 0 seconds. The query is kept here
    // and dropped only in OutsideAddresses.
    requests_.push_back({clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0.0,
                         static_cast<int>(info.resourceType()), IsOutside(url),
                         url.toString(QUrl::RemoveFragment)});
}

void RequestLog::Restart() {
    // One lock covers both steps, so no request timed by the old clock can slip into the new list.
    const QMutexLocker lock(&mutex_);
    requests_.clear();
    clock_.start();
}

std::vector<RequestLog::Request> RequestLog::Requests() {
    const QMutexLocker lock(&mutex_);
    return requests_;
}

QStringList RequestLog::OutsideAddresses() {
    const QMutexLocker lock(&mutex_);
    QStringList addresses;
    for (const Request& request : requests_) {
        // Addresses that differ only in their query become equal here and are listed once.
        const QString address = QUrl(request.Address).toString(QUrl::RemoveQuery);
        if (request.Outside && !addresses.contains(address)) {
            addresses.append(address);
        }
    }
    return addresses;
}
