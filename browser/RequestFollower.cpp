#include "browser/RequestFollower.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

QString RequestAddress(const QString& url) {
    return QUrl(url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

void RequestFollower::Started(const QString& url, Kind kind, qint64 nowMs) {
    GiveUp(nowMs);
    const QString address = RequestAddress(url);
    if (kind != Kind::Ignored && !givenUp_.contains(address) && !streams_.contains(address)) {
        underWay_.push_back({address, kind, nowMs, WaitFor(kind, nowMs)});
    }
}

void RequestFollower::Started(const QString& url, Kind kind, const QUrl& initiator,
                              const QUrl& page, qint64 nowMs) {
    const bool otherOrigin =
        kind == Kind::Data && !initiator.isEmpty() &&
        initiator.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) !=
            page.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                          QUrl::RemoveUserInfo);
    Started(url, otherOrigin ? Kind::FramesData : kind, nowMs);
}

void RequestFollower::StreamsOpened(const QStringList& addresses) {
    for (const QString& url : addresses) {
        const QString address = RequestAddress(url);
        streams_.insert(address);
        std::erase_if(underWay_, [&](const Request& r) { return r.address == address; });
    }
}

qint64 RequestFollower::WaitFor(Kind kind, qint64 nowMs) const {
    if (kind == Kind::Content) {
        return ContentWaitMs;
    }
    const bool late =
        kind == Kind::FramesData || (loadedMs_ && nowMs - *loadedMs_ > SoonAfterLoadMs);
    return late ? LateDataWaitMs : DataWaitMs;
}

// Once one request to an address has run out of time, the others to it (the
// same poll asked again meanwhile) are given up on with it.
QSet<QString> RequestFollower::OutOfTime(qint64 nowMs) const {
    QSet<QString> addresses;
    for (const Request& r : underWay_) {
        if (!InTime(r, nowMs)) {
            addresses.insert(r.address);
        }
    }
    return addresses;
}

void RequestFollower::GiveUp(qint64 nowMs) {
    const QSet<QString> outOfTime = OutOfTime(nowMs);
    std::erase_if(underWay_, [&](const Request& r) {
        if (!outOfTime.contains(r.address)) {
            return false;
        }
        if (!givenUp_.contains(r.address) || givenUp_.value(r.address) > r.startedMs) {
            givenUp_.insert(r.address, r.startedMs);
        }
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
            return r.kind != Kind::Content && r.address == address;
        });
        if (data != underWay_.end()) {
            underWay_.erase(data);
        }
    }
}

void RequestFollower::DocumentLoaded(qint64 nowMs) {
    std::erase_if(underWay_, [](const Request& r) { return r.kind == Kind::Content; });
    loadedMs_ = nowMs;
}

void RequestFollower::DocumentCreatedAt(qint64 createdMs) {
    std::erase_if(underWay_, [&](const Request& r) { return r.startedMs < createdMs; });
    givenUp_.removeIf([&](const auto& given) { return given.value() < createdMs; });
}

void RequestFollower::Forget() {
    underWay_.clear();
    givenUp_.clear();
    streams_.clear();
    loadedMs_.reset();
}

bool RequestFollower::InTime(const Request& request, qint64 nowMs) {
    return nowMs - request.startedMs < request.waitMs;
}

bool RequestFollower::AnyHolding(qint64 nowMs) const {
    return Holding(nowMs) > 0;
}

int RequestFollower::Holding(qint64 nowMs) const {
    const QSet<QString> outOfTime = OutOfTime(nowMs);
    return static_cast<int>(
        std::count_if(underWay_.begin(), underWay_.end(),
                      [&](const Request& r) { return !outOfTime.contains(r.address); }));
}
