#pragma once

#include "winsweep/WindowSystem.h"

#include <functional>
#include <string>
#include <vector>

// Closes the windows that were not on the desktop when a run started, so that
// they do not end up in the pictures. New windows are told apart by title
// alone; the windows that were there at Start are known by their number too
// and are never asked to close, whatever their titles become.
class ForeignWindowSweep {
public:
    using WindowId = WindowSystem::WindowId;

    // `statusCaption` reads the status window's current caption, which is
    // never closed; `mainCaption`, where given, the main window's, which is
    // never closed either, even when the window manager had not yet shown
    // it with its title at Start.
    ForeignWindowSweep(WindowSystem& windows, std::function<std::string()> statusCaption,
                       std::function<std::string()> mainCaption = {});

    // Records the titles of all titled top-level windows (the baseline) and
    // the numbers of all top-level windows, titled or not.
    void SnapshotWindows();

    // Records the titles again and asks each window whose title is foreign to
    // close, sparing the baseline's titles and windows, titles containing
    // "GDI+" and the status window. Before the first snapshot it records and
    // closes nothing: every window, the program's own main window included,
    // would look foreign.
    void CloseForeignWindows();

    // The tables; each holds the titles of its latest enumeration in entries
    // 1 to count - 1 (entry 0 is unused, as the tables are indexed from 1).
    // They grow as needed, so a busy desktop never leaves a title out; entries
    // past the count are left over from a longer enumeration and never read.
    std::vector<std::string> BaselineTitles;
    std::vector<std::string> CurrentTitles;
    int BaselineCount = 0;
    int CurrentCount = 0;
    bool SnapshotMode = false;

    // The windows of the latest snapshot that are still there. A window that
    // is gone is forgotten at the next check, as the X server may give its
    // number to a new window.
    WindowSystem::WindowSet BaselineWindows;

private:
    // Reads the titles of all top-level windows, records each titled one and
    // returns all the windows read.
    std::vector<WindowId> EnumerateWindows();
    void RecordWindowTitle(WindowId window, const std::string& title);
    bool InBaseline(const std::string& title) const;
    void ForgetGoneWindows(const std::vector<WindowId>& listed);
    void CloseWindowByTitle(const std::string& title);

    WindowSystem& windows_;
    std::function<std::string()> statusCaption_;
    std::function<std::string()> mainCaption_;
    // The window of each entry of CurrentTitles.
    std::vector<WindowId> currentWindows_;
};
