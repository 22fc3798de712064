#pragma once

#include "browser/LatestOnly.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class DocumentWatch;
class RequestTracker;
struct DocumentState;

// Waits until a loaded page has settled: drawn on the screen, no request of
// its own under way, and its document, its requests and its animations still
// for a while. Many pages draw their content by script after loading, from
// requests they make then (search results, file lists, applications): their
// picture at the end of loading is a frame without the content. A page that
// never stops moving is taken after a time limit.
class SettleWait : public QObject {
    Q_OBJECT
public:
    static constexpr int QuietMs = 500;
    static constexpr int LimitMs = 8000;

    SettleWait(DocumentWatch& watch, RequestTracker& requests);

    // `settled` once the page has settled or the limit has passed; `hung` if
    // its renderer stops answering. Either runs once, from a timer, unless
    // Stop() comes first. A new Start replaces the wait.
    void Start(std::function<void()> settled, std::function<void()> hung);
    // Settles as soon as the page is drawn, whatever else it does.
    void StartForDrawingOnly(std::function<void()> drawn, std::function<void()> hung);
    void Stop();
    // The view has a new size: the page is laid out and drawn anew.
    void NoteResized();

private:
    void Begin(std::function<void()> settled, std::function<void()> hung, bool drawingOnly);
    void ReadLater(qint64 stillMs);
    void Read();
    // How long the page has been still by every measure (0: it moves).
    qint64 StillMs(const DocumentState& state) const;
    bool HasSettled(const DocumentState& state);
    void Finish(std::function<void()>& outcome);

    DocumentWatch& watch_;
    RequestTracker& requests_;
    LatestOnly latestWait_;
    std::function<void()> settled_;
    std::function<void()> hung_;
    bool drawingOnly_ = false;
    bool framesDrawn_ = false;
    QElapsedTimer clock_;
    QElapsedTimer sinceResize_;
    QTimer limit_;
};
