#pragma once

#include "browser/LatestOnly.h"
#include "browser/Settler.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <optional>

class DocumentReader;
class RequestFollower;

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
class SettleWait : public QObject, public Settler {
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
    // Whether a reading finds the page at a still moment: no finite
    // animation running and no change for StillMomentMs.
    static bool ShowsStillMoment(const DocumentState& state);
    // A young page showing nothing but its background, while something it
    // asked for is still on its way, is not yet built; this long at most
    // after its load.
    static constexpr int BlankWaitMs = 4000;

    // A page that would move itself on by a refresh this soon is waited for.
    static constexpr int RefreshWaitMs = 5000;

    SettleWait(DocumentReader& reader, RequestFollower& requests);

    // Runs `done` or `silent` from a timer or an answer, never from inside
    // the engine's callbacks. A new Start replaces the wait.
    void Start(SettleUntil until, std::function<void(const DocumentState&)> done,
               std::function<void(const DocumentReading&)> silent) override;
    void Stop() override;
    qint64 LimitExtensionMs(qint64 settleLimitMs) const override;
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
    bool IsSettled(const DocumentState& state);

    DocumentReader& reader_;
    RequestFollower& requests_;
    LatestOnly latestWait_;
    // What one wait holds, from its Start on.
    struct ForWait {
        SettleUntil until = SettleUntil::Settled;
        std::function<void(const DocumentState&)> done;
        std::function<void(const DocumentReading&)> silent;
        bool framesDrawn = false;
        QElapsedTimer clock{};
        QElapsedTimer sinceResize{};
        QElapsedTimer movingSeen{}; // since a reading first found the page only moving
    };
    std::optional<ForWait> wait_;
};
