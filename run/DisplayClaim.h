#pragma once

#include <cstdint>

// One run at a time on an X display: two runs on one display would each take
// the other's windows for pop-ups and ask them to close, and each would have
// the other's windows in its pictures. A run holds the display through an X
// selection owned by a window of its own; the X server lets it go when the
// program ends, however it ends.
class DisplayClaim {
public:
    DisplayClaim() = default;
    ~DisplayClaim();
    DisplayClaim(const DisplayClaim&) = delete;
    DisplayClaim& operator=(const DisplayClaim&) = delete;

    // True when this program holds the display for a run now (also where it
    // does not run on X11); false when another program holds it.
    bool Claim();
    // Lets the display go; nothing where it is not held.
    void Release();

private:
    std::uint32_t owner_ = 0; // the window that owns the selection while held
};
