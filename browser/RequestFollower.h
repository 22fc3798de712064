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
// workers, of frames of another origin, aborted ones) and connections a page
// keeps open for its own life (long polls) then stop holding it. So does
// every later request to an address once one request to it has been given up
// on: a page that polls and never reads the answers (whose ends the document
// therefore never records) holds it no longer than its first poll. Data asked
// for while the page loads or just after is what a person waits for (a search,
// a dashboard on a slow server): it holds the page for seconds; data asked
// for later (polls, a clock's refresh) only briefly. A socket the page opens
// is data until its first message; a worker it starts is data until it first
// speaks, and again from each message the page sends it until it answers;
// an event stream never holds the page.
//
// Times are milliseconds on the browser's clock (NowMs).
class RequestFollower {
public:
    enum class Kind {
        Content,      // images, style sheets, scripts, fonts, frames: what the page is drawn from
        Data,         // data a script asks for (fetch, XMLHttpRequest), in the page or a worker
        ForeignFrame, // what a frame of another origin asks for once the page has loaded
        Ignored,      // the page's own navigation, pings, reports, media streams
    };
    // How long a request of each kind holds the page at most.
    static constexpr qint64 ContentWaitMs = 4000;
    static constexpr qint64 DataWaitMs = 4000;
    // Data asked for longer than SoonAfterLoadMs after the load ended, and
    // what a frame of another origin asks for soon after it (an embedded
    // widget drawing itself), whose end the page never records. What such a
    // frame asks for later (an advertisement swapping its picture) never
    // holds the page.
    static constexpr qint64 LateDataWaitMs = 1000;
    static constexpr qint64 SoonAfterLoadMs = 1000;

    void Started(const QString& address, Kind kind, qint64 nowMs);
    // The same, for a request started by `initiator` (an origin) in a page
    // of `page`.
    void Started(const QString& address, Kind kind, const QUrl& initiator, const QUrl& page,
                 qint64 nowMs);
    // The document has recorded the end of requests to these addresses (a
    // socket's first message among them): each ends the content requests to
    // its address, and the oldest other one.
    void Finished(const QStringList& addresses, qint64 nowMs);
    // The document has loaded at `nowMs`: every content request started so
    // far has ended, recorded or not (a request the network refused before
    // it began).
    void DocumentLoaded(qint64 nowMs);
    // The document shown was created at `createdMs`: requests started before
    // then were an earlier document's, and so were the addresses given up on
    // then.
    void DocumentCreatedAt(qint64 createdMs);
    // A new document is shown, created at `createdMs`: the sockets and
    // streams noted so far were an earlier document's.
    void NewDocument(qint64 createdMs);
    // These addresses are event streams of the document: requests to them
    // never hold the page, whenever they start.
    void StreamsOpened(const QStringList& addresses);
    // The document has opened sockets to these addresses, all it has opened
    // so far: one not seen before is data asked for now.
    void SocketsOpened(const QStringList& addresses, qint64 nowMs);
    // The document has been left waiting for each of its workers (by their
    // addresses) this often so far: each time not seen before is data asked
    // for now, ended by the worker's answer among the finished records.
    void WorkersAsked(const QHash<QString, int>& asksByWorker, qint64 nowMs);
    // The engine begins loading a new document: nothing started so far
    // counts, and what the new document asks for as it loads is asked for
    // before its load has ended.
    void Forget();

    // Whether a request holds the page at `nowMs`.
    bool AnyHolding(qint64 nowMs) const;
    // How many requests are under way and not yet given up on, for the log.
    int Holding(qint64 nowMs) const;
    // Whether anything the document asked for has no recorded end yet, given
    // up on or not, its streams and sockets included.
    bool AnyUnfinished() const;
    // When the page last asked for or received something it is built from
    // (content, or data asked for as it loads or soon after; not a poll, nor
    // what a frame of another origin asks for): none before the first
    // request.
    std::optional<qint64> LastActivityMs() const { return lastActivityMs_; }
    // When the page last asked for content.
    std::optional<qint64> LastContentStartMs() const { return lastContentStartMs_; }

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
    void NoteActivity(const Request& request, qint64 nowMs);

    // Forgets the requests given up on by `nowMs`, noting their addresses.
    void GiveUp(qint64 nowMs);

    std::deque<Request> underWay_;   // in the order they started
    std::deque<Request> unfinished_; // the same, given up on or not
    QHash<QString, qint64> givenUp_; // addresses of requests given up on, and their starts
    std::optional<qint64> loadedMs_; // when the document loaded
    QSet<QString> streams_;          // addresses of event streams
    QSet<QString> sockets_;          // addresses of sockets seen opened
    QHash<QString, int> workerAsks_; // how often each worker has been seen asked
    std::optional<qint64> lastActivityMs_;
    std::optional<qint64> lastContentStartMs_;
};

// A request's address as both the engine and the document write it: the
// fragment never travels.
QString RequestAddress(const QString& url);
