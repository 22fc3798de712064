#pragma once

#include "browser/RendererHandle.h"

#include <QSize>
#include <functional>
#include <memory>
#include <optional>

// What a page's document says about itself, read from a script world of the
// program's own: the page's scripts can neither see nor change it.
struct DocumentState {
    // Tells documents apart: every new document draws a new one. None where
    // the program's script does not run (the engine's own error pages).
    std::optional<double> stamp;
    // Navigations within the document that the program asked for (a new
    // fragment), as opposed to those the page's own script makes.
    int ownNavigations = 0;
    // How long the document has shown no visible change, and its scripts
    // have not held it busy: changes to small parts of the window (a ticker,
    // a clock) do not count; the arrival of an image, a style sheet or a font
    // does. None where the program's script does not run.
    std::optional<double> quietMs;
    // The page shows nothing but its background (no text, picture, control
    // or coloured box in sight); read only when asked for.
    bool blank = false;
    // A finite animation or transition is running (one that runs for ever,
    // such as a spinner, does not count).
    bool animating = false;
    // The page has been drawn since MarkFramesDrawn was asked for.
    bool framesDrawn = false;
    // The page will move itself on to another address by a refresh due this
    // soon (a "you are being redirected" page), counted from the reading.
    std::optional<double> refreshDueMs;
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

// Asks the page's renderer about its document (see DocumentWatch).
class DocumentReader {
public:
    virtual ~DocumentReader() = default;
    // Calls `done` with the reading, never from inside the engine's own
    // callbacks; a newer Read, or Cancel, drops the pending one. `askBlank`
    // asks whether the page is blank too.
    virtual void Read(std::function<void(const DocumentReading&)> done, bool askBlank = false) = 0;
    virtual void Cancel() = 0;
    // Starts noting whether the page is drawn from now on.
    virtual void MarkFramesDrawn() = 0;
};
