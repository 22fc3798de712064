#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Whether a page's renderer still answers, and ending one that does not. A
// script that never yields holds its renderer for good, and the engine hands
// the next page of the same site to that same renderer, which then never
// loads it.
class RendererWatch : public QObject {
    Q_OBJECT
public:
    RendererWatch(QWebEnginePage& page, int answerLimitMs);

    // Asks the renderer to run a trivial script; `done(true)` once it has
    // answered, `done(false)` if it has not within the limit. A page without a
    // renderer answers at once. A newer Ask, or Cancel, drops the pending one.
    void Ask(std::function<void(bool answered)> done);
    void Cancel();

    // Ends the page's renderer; `then` runs once the engine has seen it go
    // (the page then gets a new renderer with its next load).
    void End(std::function<void()> then);

    // To be called when the engine reports the renderer gone: true if this
    // watch ended it, in which case the continuation of End() runs next.
    bool NoteRendererGone();

private:
    void Answer(bool answered);

    QWebEnginePage& page_;
    QTimer answerLimit_;
    std::function<void(bool)> done_;
    int question_ = 0; // tells the answers of an earlier question apart
    bool ending_ = false;
    std::function<void()> afterEnd_;
};
