#pragma once

#include "browser/LatestOnly.h"
#include "browser/RendererHandle.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QWebEnginePage;
class RequestFollower;

// What a page's document says about itself, read from a script world of the
// program's own: the page's scripts can neither see nor change it.
struct DocumentState {
    // Tells documents apart: every new document draws a new one. None where
    // the program's script does not run (the engine's own error pages).
    std::optional<double> stamp;
    // Navigations within the document that the program asked for (a new
    // fragment), as opposed to those the page's own script makes.
    int ownNavigations = 0;
    // How long the document has shown no visible change: changes to small
    // parts of the window (a ticker, a clock) do not count; the arrival of
    // an image, a style sheet or a font does. None where the program's script
    // does not run.
    std::optional<double> quietMs;
    // The page shows nothing but its background (no text, picture, control
    // or coloured box in sight); read only when asked for.
    bool blank = false;
    // A finite animation or transition is running (one that runs for ever,
    // such as a spinner, does not count).
    bool animating = false;
    // The page has been drawn since MarkFramesDrawn was asked for.
    bool framesDrawn = false;
    // The size the renderer lays the document out for now (its window's
    // inner size).
    std::optional<QSize> viewport;
    // The size it had when the document was created: the page's scripts may
    // have measured the window at any time since. None where the program's
    // script does not run.
    std::optional<QSize> createdFor;
};

// The answer to a question to the page's renderer.
struct DocumentReading {
    // None when the renderer has answered neither of two questions.
    std::optional<DocumentState> state;
    // Then the renderer process asked, held since it was asked (empty where
    // it is no process of the program's own).
    std::shared_ptr<RendererHandle> silentRenderer;
};

// Watches the main document of a page: installs the observing script in
// every new document and reads what it has seen. A reading is also the
// question whether the renderer still answers: a renderer held by a script
// that never yields answers nothing. Each reading passes the document's
// records of finished requests on to the request follower, so that none is
// lost whoever reads.
class DocumentWatch : public QObject {
    Q_OBJECT
public:
    DocumentWatch(QWebEnginePage& page, RequestFollower& requests, int answerLimitMs);

    // Calls `done` with the reading. A renderer is asked again when it has not
    // answered a question within the limit, and is silent when it has left
    // two questions in a row unanswered (the first may have been a reading
    // since dropped); if the page meanwhile has another renderer, the new one
    // is asked instead. A page
    // without a renderer answers at once with an empty state. A newer Read,
    // or Cancel, drops the pending one; `done` never runs from inside the
    // engine's own callback. `askBlank` asks whether the page is blank too.
    void Read(std::function<void(const DocumentReading&)> done, bool askBlank = false);
    void Cancel();
    void SetAnswerLimit(int milliseconds) { answerLimit_.setInterval(milliseconds); }

    // Starts noting whether the page is drawn from now on (two animation
    // frames of its document have run).
    void MarkFramesDrawn();

private:
    void Ask();
    void NoAnswerInTime();
    void Answered(const QVariant& answer);
    void Finish(const DocumentReading& reading);

    QWebEnginePage& page_;
    RequestFollower& requests_;
    QTimer answerLimit_;
    LatestOnly latestRead_;
    std::function<void(const DocumentReading&)> done_;
    bool askBlank_ = false;
    // The renderer the pending question went to, and its process where it
    // is one of the program's own.
    qint64 askedPid_ = 0;
    qint64 askedAtMs_ = 0; // when, in milliseconds since the epoch
    std::shared_ptr<RendererHandle> asked_;
    std::optional<qint64> unansweredBy_; // the renderer that left the last question unanswered
    // The request records of the document `recordsOf_` passed on so far.
    double recordsOf_ = 0;
    int recordsRead_ = 0;
};
