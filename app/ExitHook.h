#pragma once

#include <functional>

// While an ExitHook lives, a call of exit() from anywhere in the program first
// runs its function on the main thread and then ends the program at once
// with the status that function gives, standard output and error flushed: the
// rest of the teardown is skipped, as what it would tear down (the display)
// may be gone. Called from another thread, exit() ends the program with
// `otherThreadStatus` and without the function, which may touch the windows.
//
// Qt's X11 plugin calls exit(1) when the connection to the X server breaks
// (the server ended or killed, the session logged out): "The X11 connection
// broke (error %d). Did the X11 server die?", from the main thread's event
// dispatcher (Qt 6.4.2, 6.8). A run under way would otherwise end unnoticed.
class ExitHook {
public:
    ExitHook(std::function<int()> finish, int otherThreadStatus);
    ~ExitHook();
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;
};
