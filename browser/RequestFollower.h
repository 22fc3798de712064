#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <deque>
#include <optional>

// The requests of the document shown, followed one by one from their start
// (the engine's word) to their end (the document's record of each request it
// has finished, failed ones included). A request holds the page until its end
// has been seen, or until it has been under way for longer than a page waits
// for its kind: requests whose end the document never records (those of its
// frames and workers, aborted ones) and connections a page keeps open for its
// own life (server-sent events, long polls) then stop holding it. So does
// every later request to an address once one request to it has been given up
// on: a page that polls and never reads the answers (whose ends the document
// therefore never records) holds it no longer than its first poll. Data asked
// for while the page loads or just after is what a person waits for (a search,
// a dashboard on a slow server): it holds the page for seconds; data asked
// for later (polls, a clock's refresh) only briefly.
//
// Times are milliseconds since the epoch, the clock the document's records
// use too.
class RequestFollower {
public:
    enum class Kind {
        Content,    // images, style sheets, scripts, fonts, frames: what the page is drawn from
        Data,       // data a script asks for (fetch, XMLHttpRequest), in the page or a worker
        FramesData, // data a frame of another origin asks for
        Ignored,    // the page's own navigation, sockets, pings, reports, media streams
    };
    // How long a request of each kind holds the page at most.
    static constexpr qint64 ContentWaitMs = 4000;
    static constexpr qint64 DataWaitMs = 4000;
    // Data asked for longer than SoonAfterLoadMs after the load ended.
    static constexpr qint64 LateDataWaitMs = 1000;
    static constexpr qint64 SoonAfterLoadMs = 1000;

    void Started(const QString& address, Kind kind, qint64 nowMs);
    // The same, for a request started by `initiator` (an origin) in a page
    // of `page`: data asked for by a frame of another origin (an
    // advertisement, an embedded widget), whose end the page never records,
    // holds the page only briefly.
    void Started(const QString& address, Kind kind, const QUrl& initiator, const QUrl& page,
                 qint64 nowMs);
    // The document has recorded the end of requests to these addresses: each
    // ends the content requests to its address, and the oldest data request.
    void Finished(const QStringList& addresses);
    // The document has loaded at `nowMs`: every content request started so
    // far has ended, recorded or not (a request the network refused before
    // it began).
    void DocumentLoaded(qint64 nowMs);
    // The document shown was created at `createdMs`: requests started before
    // then were an earlier document's, and so were the addresses given up on
    // then.
    void DocumentCreatedAt(qint64 createdMs);
    // These addresses are event streams of the document: requests to them
    // never hold the page, whenever they start.
    void StreamsOpened(const QStringList& addresses);
    // A new load: nothing started so far counts.
    void Forget();

    // Whether a request holds the page at `nowMs`.
    bool AnyHolding(qint64 nowMs) const;
    // How many requests are under way and not yet given up on, for the log.
    int Holding(qint64 nowMs) const;

private:
    struct Request {
        QString address;
        Kind kind;
        qint64 startedMs;
        qint64 waitMs; // how long it holds the page at most
    };
    static bool InTime(const Request& request, qint64 nowMs);
    QSet<QString> OutOfTime(qint64 nowMs) const;
    qint64 WaitFor(Kind kind, qint64 nowMs) const;

    // Forgets the requests given up on by `nowMs`, noting their addresses.
    void GiveUp(qint64 nowMs);

    std::deque<Request> underWay_;   // in the order they started
    QHash<QString, qint64> givenUp_; // addresses of requests given up on, and their starts
    std::optional<qint64> loadedMs_; // when the document loaded
    QSet<QString> streams_;          // addresses of event streams
};

// A request's address as both the engine and the document write it: the
// fragment never travels.
QString RequestAddress(const QString& url);
