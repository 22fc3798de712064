#pragma once

#include <QUrl>
#include <memory>

class RendererHandle;

// The calls the page loader makes to the browser engine. The widget that
// holds the engine's view answers them; the loader's tests answer them
// with a fake, so that its steps are tested without an engine.
class EnginePort {
public:
    virtual ~EnginePort() = default;
    // Starts the program's own load of `url` (what a typed address is).
    virtual void Load(const QUrl& url) = 0;
    // Stops whatever the page is loading.
    virtual void Stop() = 0;
    // The address the view shows; empty before the first.
    virtual QUrl Url() const = 0;
    // While refused, the page loads nothing of its own accord (a script or
    // a refresh moving it on), only what the program asks for.
    virtual void RefuseOwnLoads(bool refuse) = 0;
    // Ends the renderer process held by `renderer`; false when it cannot be
    // ended (none held, or the engine runs it inside the program).
    virtual bool EndRenderer(const std::shared_ptr<RendererHandle>& renderer) = 0;
};
