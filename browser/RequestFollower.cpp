#include "browser/RequestFollower.h"

#include <QSet>
#include <QUrl>
#include <algorithm>

QString RequestAddress(const QString& url) {
    return QUrl(url).adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

namespace {
QUrl OriginOf(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::RemoveUserInfo);
}
} // namespace

void RequestFollower::Started(const QString& url, Kind kind, qint64 nowMs) {
    GiveUp(nowMs);
    const QString address = RequestAddress(url);
    if (kind == Kind::Ignored || streams_.contains(address)) {
        return;
    }
    const Request request{address, kind, nowMs, WaitFor(kind, nowMs)};
    unfinished_.push_back(request);
    if (!givenUp_.contains(address)) {
        underWay_.push_back(request);
        NoteActivity(request, nowMs);
        if (kind == Kind::Content) {
            lastContentStartMs_ = nowMs;
        }
    }
}

void RequestFollower::Started(const QString& url, Kind kind, const QUrl& initiator,
                              const QUrl& page, qint64 nowMs) {
    const bool foreignFrame = !initiator.isEmpty() && OriginOf(initiator) != OriginOf(page) &&
                              (kind == Kind::Data || (kind == Kind::Content && loadedMs_));
    Started(url, foreignFrame ? Kind::ForeignFrame : kind, nowMs);
}

void RequestFollower::StreamsOpened(const QStringList& addresses) {
    for (const QString& url : addresses) {
        const QString address = RequestAddress(url);
        streams_.insert(address);
        std::erase_if(underWay_, [&](const Request& r) { return r.address == address; });
        std::erase_if(unfinished_, [&](const Request& r) { return r.address == address; });
    }
}

void RequestFollower::SocketsOpened(const QStringList& addresses, qint64 nowMs) {
    for (const QString& url : addresses) {
        const QString address = RequestAddress(url);
        if (!sockets_.contains(address)) {
            sockets_.insert(address);
            Started(address, Kind::Data, nowMs);
        }
    }
}

void RequestFollower::WorkersAsked(const QHash<QString, int>& asksByWorker, qint64 nowMs) {
    for (auto worker = asksByWorker.cbegin(); worker != asksByWorker.cend(); ++worker) {
        int& seen = workerAsks_[worker.key()];
        for (; seen < worker.value(); ++seen) {
            Started(worker.key(), Kind::Data, nowMs);
        }
    }
}

qint64 RequestFollower::WaitFor(Kind kind, qint64 nowMs) const {
    const bool late = loadedMs_ && nowMs - *loadedMs_ > SoonAfterLoadMs;
    switch (kind) {
    case Kind::Content:
        return ContentWaitMs;
    case Kind::Data:
        return late ? LateDataWaitMs : DataWaitMs;
    case Kind::ForeignFrame:
        return late ? 0 : LateDataWaitMs;
    case Kind::Ignored:
        break;
    }
    return 0;
}

// Content, and data asked for as the page loads or soon after, is what the
// page is being built from; a poll asked for later is its own life.
void RequestFollower::NoteActivity(const Request& request, qint64 nowMs) {
    const bool builds = request.kind == Kind::Content ||
                        (request.kind == Kind::Data && request.waitMs == DataWaitMs);
    if (builds) {
        lastActivityMs_ = std::max(lastActivityMs_.value_or(nowMs), nowMs);
    }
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

namespace {
// Content arrives once for every request to its address: the engine may
// start a font or an image twice where the document records it once (the
// second served from its memory cache, measured on the notebook server's and
// the MkDocs pages), so one record ends them all. Data is followed call by
// call: of two calls to one address, the first to end leaves the second.
// Returns what the record ended.
template <typename Requests>
std::optional<typename Requests::value_type> EndRecorded(Requests& requests,
                                                         const QString& address) {
    std::optional<typename Requests::value_type> ended;
    std::erase_if(requests, [&](const auto& r) {
        const bool content = r.kind == RequestFollower::Kind::Content && r.address == address;
        ended = content ? std::optional(r) : ended;
        return content;
    });
    const auto other = std::find_if(requests.begin(), requests.end(), [&](const auto& r) {
        return r.kind != RequestFollower::Kind::Content && r.address == address;
    });
    if (other != requests.end()) {
        ended = *other;
        requests.erase(other);
    }
    return ended;
}
} // namespace

void RequestFollower::Finished(const QStringList& addresses, qint64 nowMs) {
    for (const QString& url : addresses) {
        const QString address = RequestAddress(url);
        EndRecorded(unfinished_, address);
        if (const auto ended = EndRecorded(underWay_, address)) {
            NoteActivity(*ended, nowMs);
        }
    }
}

void RequestFollower::DocumentLoaded(qint64 nowMs) {
    const auto content = [](const Request& r) { return r.kind == Kind::Content; };
    std::erase_if(underWay_, content);
    std::erase_if(unfinished_, content);
    loadedMs_ = nowMs;
}

void RequestFollower::DocumentCreatedAt(qint64 createdMs) {
    const auto earlier = [&](const Request& r) { return r.startedMs < createdMs; };
    std::erase_if(underWay_, earlier);
    std::erase_if(unfinished_, earlier);
    givenUp_.removeIf([&](const auto& given) { return given.value() < createdMs; });
}

void RequestFollower::NewDocument(qint64 createdMs) {
    streams_.clear();
    sockets_.clear();
    workerAsks_.clear();
    DocumentCreatedAt(createdMs);
}

void RequestFollower::Forget() {
    *this = RequestFollower{};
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

bool RequestFollower::AnyUnfinished() const {
    return !unfinished_.empty() || !streams_.isEmpty() || !sockets_.isEmpty();
}
