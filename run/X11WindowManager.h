#pragma once

// Whether a window manager runs on the program's X display: the root window's
// _NET_SUPPORTING_WM_CHECK names a window that exists and names itself the
// same way, as every EWMH window manager keeps it while it runs. False where
// the program does not run on X11, or where the property is left over from a
// window manager that has ended.
bool WindowManagerIsRunning();
