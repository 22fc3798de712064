#pragma once

#include "winsweep/WindowSystem.h"

#include <memory>

// The window list of the X display named by $DISPLAY, on a connection of its
// own, so the program's windows are seen exactly like everyone else's.
// Returns nullptr when no display can be reached; then nothing is swept.
std::unique_ptr<WindowSystem> ConnectX11WindowSystem();
