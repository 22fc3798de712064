#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>

// The requests of the document shown, followed one by one from their start
// (the engine's word) to their end (the document's record of each request it
// has finished, failed ones included). A request holds the page until its end
// has been seen, or until it has been under way for longer than a page waits
// for its kind: requests whose end the document never records (those of its
// frames and workers, aborted ones) and connections a page keeps open for its
// own life (server-sent events, long polls) then stop holding it. So does
// every later request to an address once one request to it has been given up
// on: a page that polls and never reads the answers (whose ends the document
// therefore never records) holds it no longer than its first poll.
//
// Times are milliseconds since the epoch, the clock the document's records
// use too.
class RequestFollower {
public:
    enum class Kind {
        Content, // images, style sheets, scripts, fonts, frames: what the page is drawn from
        Data,    // data a script asks for (fetch, XMLHttpRequest), in the page or a worker
        Ignored, // the page's own navigation, sockets, pings, reports, media streams
    };
    // How long a request of each kind holds the page at most.
    static constexpr qint64 ContentWaitMs = 4000;
    static constexpr qint64 DataWaitMs = 1000;

    void Started(const QString& address, Kind kind, qint64 nowMs);
    // The document has recorded the end of requests to these addresses: each
    // ends the content requests to its address, and the oldest data request.
    void Finished(const QStringList& addresses);
    // The document has loaded: every content request started so far has
    // ended, recorded or not (a request the network refused before it began).
    void DocumentLoaded();
    // The document shown was created at `createdMs`: requests started before
    // then were an earlier document's.
    void DocumentCreatedAt(qint64 createdMs);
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
    };
    static bool Holds(const Request& request, qint64 nowMs);

    // Forgets the requests given up on by `nowMs`, noting their addresses.
    void GiveUp(qint64 nowMs);

    std::deque<Request> underWay_; // in the order they started
    QSet<QString> givenUp_;        // addresses of requests given up on
};

// A request's address as both the engine and the document write it: the
// fragment never travels.
QString RequestAddress(const QString& url);
