#include "browser/RequestFollower.h"

#include <QUrl>
#include <algorithm>

namespace {
// The document's clock and the program's may differ by a little.
constexpr qint64 ClockSlackMs = 50;
} // namespace

QString RequestAddress(const QString& url) {
    return QUrl(url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

void RequestFollower::Started(const QString& url, Kind kind, qint64 nowMs) {
    GiveUp(nowMs);
    const QString address = RequestAddress(url);
    if (kind != Kind::Ignored && !givenUp_.contains(address)) {
        underWay_.push_back({address, kind, nowMs});
    }
}

void RequestFollower::GiveUp(qint64 nowMs) {
    std::erase_if(underWay_, [&](const Request& r) {
        if (Holds(r, nowMs)) {
            return false;
        }
        givenUp_.insert(r.address);
        return true;
    });
}

// Data is followed call by call: of two calls to one address, the first to
// end leaves the second. Content arrives once for every request to its
// address: the engine may start a font or an image twice where the document
// records it once (the second served from its memory cache, measured on the
// notebook server's and the MkDocs pages), so one record ends them all.
void RequestFollower::Finished(const QStringList& addresses) {
    for (const QString& url : addresses) {
        const QString address = RequestAddress(url);
        std::erase_if(underWay_, [&](const Request& r) {
            return r.kind == Kind::Content && r.address == address;
        });
        const auto data = std::find_if(underWay_.begin(), underWay_.end(), [&](const Request& r) {
            return r.kind == Kind::Data && r.address == address;
        });
        if (data != underWay_.end()) {
            underWay_.erase(data);
        }
    }
}

void RequestFollower::DocumentLoaded() {
    std::erase_if(underWay_, [](const Request& r) { return r.kind == Kind::Content; });
}

void RequestFollower::DocumentCreatedAt(qint64 createdMs) {
    std::erase_if(underWay_,
                  [&](const Request& r) { return r.startedMs < createdMs - ClockSlackMs; });
}

void RequestFollower::Forget() {
    underWay_.clear();
    givenUp_.clear();
}

bool RequestFollower::Holds(const Request& request, qint64 nowMs) {
    const qint64 wait = request.kind == Kind::Content ? ContentWaitMs : DataWaitMs;
    return nowMs - request.startedMs < wait;
}

bool RequestFollower::AnyHolding(qint64 nowMs) const {
    return std::any_of(underWay_.begin(), underWay_.end(),
                       [&](const Request& r) { return Holds(r, nowMs); });
}

int RequestFollower::Holding(qint64 nowMs) const {
    return static_cast<int>(std::count_if(underWay_.begin(), underWay_.end(),
                                          [&](const Request& r) { return Holds(r, nowMs); }));
}
