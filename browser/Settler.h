#pragma once

#include <QtGlobal>
#include <functional>

struct DocumentReading;
struct DocumentState;

// What a wait on a loaded page waits for.
enum class SettleUntil {
    Settled,     // the page as a person would see it once it has loaded
    Drawn,       // the page as it stands, once drawn
    StillMoment, // a moment the page does not move, to read it from the screen
};

// Waits on the page shown until it is there (see SettleWait).
class Settler {
public:
    virtual ~Settler() = default;
    // `done` with the page's last state once it is there; `silent` if its
    // renderer stops answering. Either runs once, unless Stop() comes first.
    virtual void Start(SettleUntil until, std::function<void(const DocumentState&)> done,
                       std::function<void(const DocumentReading&)> silent) = 0;
    virtual void Stop() = 0;
    // How much longer than the settle limit a page that is still asking for
    // its content may settle (an application loading its scripts behind a
    // loading screen): its limit counts from its last request for content.
    virtual qint64 LimitExtensionMs(qint64 settleLimitMs) const = 0;
};
