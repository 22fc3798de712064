/*
 * Collects the addresses outside this machine that pages ask for, until Take hands them over and
 * starts a new list.
 */
#include "OutsideRequests.h"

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

void OutsideRequests::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (!IsOutside(url)) {
        return;
    }
    // Without query and fragment, a?x=1 and a?x=2 count as one address and are listed once.
    const QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const QMutexLocker lock(&mutex_);
    if (!addresses_.contains(address)) {
        addresses_.append(address);
    }
}

QStringList OutsideRequests::Take() {
    const QMutexLocker lock(&mutex_);
    QStringList taken;
    // Swapping under the lock empties the list in the same step, so no address is lost or handed
    // out twice.
    taken.swap(addresses_);
    return taken;
}
