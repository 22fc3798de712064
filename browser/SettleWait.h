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
// holding it (see RequestFollower), not blank while what it asked for is still
// on its way, and then either still (no finite animation running, no visible
// change to its document for a while) or, where it keeps moving without
// asking for anything (a carousel, a ticker, a live chart), at a still moment
// soon after its last request. Many pages draw their content by script after
// loading, from requests they make then (search results, file lists,
// applications): their picture at the end of loading is a frame without the
// content. How long the wait may last is not its own concern: whoever starts
// it stops it at its deadline.
class SettleWait : public QObject {
    Q_OBJECT
public:
    // A page still for this long has settled.
    static constexpr int QuietMs = 500;
    // A page that draws nothing (not shown, or busy) counts as drawn after this.
    static constexpr int DrawingLimitMs = 1500;
    // A page that has asked for nothing and received nothing for this long
    // while it keeps changing only moves: it is taken at its next still
    // moment, one with no change for StillMomentMs, or as it stands once it
    // has been seen moving for StillMomentWaitMs more.
    static constexpr int MovingLimitMs = 1000;
    static constexpr int StillMomentMs = 150;
    static constexpr int StillMomentWaitMs = 1000;
    // A young page showing nothing but its background, while something it
    // asked for is still on its way, is not yet built; this long at most
    // after its load.
    static constexpr int BlankWaitMs = 4000;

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
    // How long since the page last asked for or received what it is drawn
    // from, its load and a new size of the view counted.
    qint64 SinceActivityMs() const;
    bool MayBeBlank() const;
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
    QElapsedTimer movingSeen_; // since a reading first found the page only moving
};
