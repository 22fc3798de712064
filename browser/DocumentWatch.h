#pragma once

#include "browser/LatestOnly.h"

#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class QWebEnginePage;

// What a page's document says about itself, read from a script world of the
// program's own: the page's scripts can neither see nor change it.
struct DocumentState {
    // Tells documents apart: every new document draws a new one. None where
    // the program's script does not run (the engine's own error pages).
    std::optional<double> stamp;
    // Navigations within the document that the program asked for (a new
    // fragment), as opposed to those the page's own script makes.
    int ownNavigations = 0;
    // How long the document and its requests have been still; none where the
    // program's script does not run.
    std::optional<double> quietMs;
    // Addresses of the requests that have finished since the last reading.
    QStringList finishedRequests;
    // The page has been drawn since MarkFramesDrawn was asked for.
    bool framesDrawn = false;
    // An animation is running (it moves the picture without a document change).
    bool animating = false;
    // The size the renderer lays the document out for now (its window's
    // inner size).
    std::optional<QSize> viewport;
    // The size it had when the document was created: the page's scripts may
    // have measured the window at any time since. None where the program's
    // script does not run.
    std::optional<QSize> createdFor;
};

// Watches the main document of a page: installs the observing script in
// every new document and reads what it has seen. A reading is also the
// question whether the renderer still answers: a renderer held by a script
// that never yields answers nothing.
class DocumentWatch : public QObject {
    Q_OBJECT
public:
    DocumentWatch(QWebEnginePage& page, int answerLimitMs);

    // Calls `done` with the state, or with nothing if the renderer has not
    // answered within the limit. A page without a renderer answers at once
    // with an empty state. A newer Read, or Cancel, drops the pending one;
    // `done` never runs from inside the engine's own callback.
    void Read(std::function<void(std::optional<DocumentState>)> done);
    void Cancel();

    // Starts noting whether the page is drawn from now on (two animation
    // frames of its document have run).
    void MarkFramesDrawn();

private:
    void Answer(std::optional<DocumentState> state);

    QWebEnginePage& page_;
    QTimer answerLimit_;
    LatestOnly latestRead_;
    std::function<void(std::optional<DocumentState>)> done_;
};
