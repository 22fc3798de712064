#pragma once

#include "x11/X11Reply.h"

#include <map>
#include <string>
#include <vector>

// The test's own client of the X display: it opens real top-level windows,
// names them the ways X clients do, and counts the close requests they get.
class TestDisplay {
public:
    enum class TitleProperty { NetWmName, WmNameLatin1, WmNameCompoundText };

    struct WindowSpec {
        std::string title; // UTF-8; empty leaves the window untitled
        bool mapped = true;
        bool takesDeleteRequests = true;
        TitleProperty property = TitleProperty::NetWmName;
    };

    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    xcb_connection_t* Connection() const { return connection_.get(); }
    bool HasWindowManager() const { return hasWindowManager_; }

    // Ends as a program does: its windows go, and the server may give their
    // numbers to the next client that connects. Nothing may be asked after.
    void EndAsAProgram();

    // Opens a window and, under a window manager, waits until it is framed.
    xcb_window_t Open(const WindowSpec& spec);
    // Opens a mapped child window inside `parent`, as a frame holds one.
    xcb_window_t OpenChild(xcb_window_t parent, const WindowSpec& spec);
    // Marks the window as a managed client, as a window manager does.
    void SetWmState(xcb_window_t window);
    void SetTitle(xcb_window_t window, const std::string& title, TitleProperty property);
    // Sets WM_NAME to raw bytes of the given type ("STRING", "COMPOUND_TEXT").
    void SetWmName(xcb_window_t window, const std::string& type, const std::string& bytes);
    void Destroy(xcb_window_t window);
    bool Exists(xcb_window_t window);
    // The window manager's frame around `window`, or the window itself.
    xcb_window_t TopLevelOf(xcb_window_t window);
    // Raises `window` as its client would and waits (with a deadline) until
    // it stands above `other` (through their frames, under a window manager).
    void Raise(xcb_window_t window, xcb_window_t other);

    // Waits (with a deadline) until at least `expected` close requests have
    // come in, then makes sure every request sent so far has arrived, and
    // returns how many each window got since the last call.
    std::map<xcb_window_t, int> TakeCloseRequests(int expected);

    // One round trip: the server has handled everything sent before it.
    void Sync();

private:
    xcb_atom_t Atom(const std::string& name);
    xcb_window_t Create(xcb_window_t parent, const WindowSpec& spec);
    void DestroyWindows();
    void WaitUntilFramed(xcb_window_t window);
    bool IsAbove(xcb_window_t window, xcb_window_t other);
    bool ManagesAnyOf(const std::vector<xcb_window_t>& windows);
    void CollectEvents(std::map<xcb_window_t, int>& requests);

    XConnection connection_;
    xcb_screen_t* screen_ = nullptr;
    bool hasWindowManager_ = false;
    int nextPosition_ = 0;
    std::vector<xcb_window_t> created_;
};
