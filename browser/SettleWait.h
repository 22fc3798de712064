#pragma once

#include "browser/LatestOnly.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class DocumentWatch;
class RequestFollower;
struct DocumentReading;
struct DocumentState;

// Reads a loaded page until it has settled: drawn on the screen, no request
// holding it (see RequestFollower), no finite animation running, and no
// visible change to its document for a while. Many pages draw their content
// by script after loading, from requests they make then (search results,
// file lists, applications): their picture at the end of loading is a frame
// without the content. How long the wait may last is not its own concern:
// whoever starts it stops it at its deadline.
class SettleWait : public QObject {
    Q_OBJECT
public:
    static constexpr int QuietMs = 500;
    // A page that draws nothing (not shown, or busy) counts as drawn after this.
    static constexpr int DrawingLimitMs = 1500;

    enum class Until {
        Settled, // the page as a person would see it once it has loaded
        Drawn,   // the page as it stands, once drawn
    };

    SettleWait(DocumentWatch& watch, RequestFollower& requests);

    // `done` with the page's last state once it is there; `silent` if its
    // renderer stops answering. Either runs once, from a timer or an answer,
    // unless Stop() comes first. A new Start replaces the wait.
    void Start(Until until, std::function<void(const DocumentState&)> done,
               std::function<void(const DocumentReading&)> silent);
    void Stop();
    // The view has a new size: the page is laid out and drawn anew.
    void NoteResized();
    // Why the page is not yet taken, for the log.
    QString Why(const DocumentState& state) const;

private:
    void ReadLater(qint64 stillMs);
    void Read();
    // How long the page has been still by every measure (0: it moves).
    qint64 StillMs(const DocumentState& state) const;
    bool IsThere(const DocumentState& state);

    DocumentWatch& watch_;
    RequestFollower& requests_;
    LatestOnly latestWait_;
    Until until_ = Until::Settled;
    std::function<void(const DocumentState&)> done_;
    std::function<void(const DocumentReading&)> silent_;
    bool framesDrawn_ = false;
    bool waiting_ = false;
    QElapsedTimer clock_;
    QElapsedTimer sinceResize_;
};
