#pragma once

#include "browser/LatestOnly.h"

#include <QObject>
#include <QTimer>
#include <functional>

class QWebEnginePage;

// Ends a page's renderer that no longer answers. A script that never yields
// holds its renderer for good, and the engine hands the next page of the same
// site to that same renderer, which then never loads it.
class RendererEnding : public QObject {
    Q_OBJECT
public:
    explicit RendererEnding(QWebEnginePage& page);

    // Ends the page's renderer, if it is a renderer process of the program's
    // own engine, and calls `then(true)` once the engine has seen it go (the
    // page then gets a new renderer with its next load), or after a while if
    // the engine never says so. `then(false)` at once where there is no such
    // process to end (the engine runs its renderer inside the program).
    void End(std::function<void(bool ended)> then);
    void Cancel();

    // To be called when the engine reports the renderer gone: true if this
    // ended it, in which case the continuation of End() runs next.
    bool NoteRendererGone();

private:
    void Ended();

    QWebEnginePage& page_;
    QTimer reportLimit_;
    LatestOnly latestEnd_;
    std::function<void(bool)> then_;
};
