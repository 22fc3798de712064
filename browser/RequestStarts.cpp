/*
 * Sorts each request the engine is about to send by its resource type and reports it to the
 * follower, stamped with the current time. The request itself goes on unchanged: it is neither
 * blocked nor redirected here.
 */
#include "browser/RequestStarts.h"

#include "browser/Clock.h"
#include "browser/RequestFollower.h"

#include <QLoggingCategory>

// Each request as the engine starts it: QT_LOGGING_RULES="sayfoto.requests.debug=true".
Q_LOGGING_CATEGORY(requestStarts, "sayfoto.requests", QtWarningMsg)

namespace {

// Never gives ForeignFrame, since the type alone does not tell who asked.
RequestFollower::Kind KindOf(QWebEngineUrlRequestInfo::ResourceType type) {
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return RequestFollower::Kind::Content;
    // A worker's own script and what it asks for, and the page's other
    // requests (server-sent events among them), are data.
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        return RequestFollower::Kind::Data;
    // Navigation of the main frame, pings and media end here; the follower keeps no entry for
    // them.
    default:
        return RequestFollower::Kind::Ignored;
    }
}

} // namespace

void RequestStarts::interceptRequest(QWebEngineUrlRequestInfo& info) {
    qCDebug(requestStarts) << info.resourceType() << info.requestMethod()
                           << info.initiator().toString() << info.firstPartyUrl().toString()
                           << info.requestUrl().toString().left(100);
    // Initiator and first-party address let the follower compare origins: an Xhr from another
    // origin becomes ForeignFrame, an image only once the page has loaded.
    follower_.Started(info.requestUrl().toString(), KindOf(info.resourceType()), info.initiator(),
                      info.firstPartyUrl(), NowMs());
}
