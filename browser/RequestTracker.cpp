#include "browser/RequestTracker.h"

#include <QUrl>

namespace {

// Requests of which the document keeps a record when they end. The others
// (the page's own navigation, sockets, pings, reports, media streams) only
// count as activity when they start.
bool IsRecordedWhenFinished(QWebEngineUrlRequestInfo::ResourceType type) {
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        return true;
    default:
        return false;
    }
}

// A request's address as both sides write it: the fragment never travels.
QString RequestKey(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

} // namespace

RequestTracker::RequestTracker() {
    sinceLastStart_.start();
}

void RequestTracker::Restart() {
    started_.clear();
    inFlight_ = 0;
    sinceLastStart_.start();
}

void RequestTracker::NoteFinished(const QStringList& addresses) {
    for (const QString& address : addresses) {
        const auto request = started_.find(RequestKey(QUrl(address)));
        if (request != started_.end() && *request > 0) {
            --*request;
            --inFlight_;
        }
    }
}

void RequestTracker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    // The browser's own request for the site's icon changes nothing shown.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeFavicon) {
        return;
    }
    sinceLastStart_.start();
    if (IsRecordedWhenFinished(info.resourceType())) {
        ++started_[RequestKey(info.requestUrl())];
        ++inFlight_;
    }
}
