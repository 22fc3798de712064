#include "winsweep/ForeignWindowSweep.h"

#include "winsweep/WindowTitle.h"

#include <cstddef>
#include <utility>

namespace {

// Stores `value` at `entry`, growing the table when the desktop has more
// titled windows than it has held so far.
template <typename Entry> void Store(std::vector<Entry>& table, int entry, Entry value) {
    const auto index = static_cast<std::size_t>(entry);
    if (table.size() <= index) {
        table.resize(index + 1);
    }
    table[index] = std::move(value);
}

} // namespace

ForeignWindowSweep::ForeignWindowSweep(WindowSystem& windows,
                                       std::function<std::string()> statusCaption,
                                       std::function<std::string()> mainCaption)
    : windows_(windows), statusCaption_(std::move(statusCaption)),
      mainCaption_(std::move(mainCaption)) {}

void ForeignWindowSweep::SnapshotWindows() {
    BaselineCount = 1;
    BaselineWindows.clear();
    SnapshotMode = true;
    EnumerateWindows();
    SnapshotMode = false;
}

void ForeignWindowSweep::CloseForeignWindows() {
    if (BaselineCount == 0) {
        return;
    }
    CurrentCount = 1;
    ForgetGoneWindows(EnumerateWindows());
    for (int i = 1; i < CurrentCount; ++i) {
        const auto entry = static_cast<std::size_t>(i);
        // The user's own windows stay whatever their titles have become.
        if (BaselineWindows.count(currentWindows_[entry]) != 0) {
            continue;
        }
        const std::string& title = CurrentTitles[entry];
        if (InBaseline(title)) {
            continue;
        }
        if (title.find("GDI+") != std::string::npos) {
            continue;
        }
        // The status window's caption can change during a run; read it now.
        if (title == statusCaption_() || (mainCaption_ && title == mainCaption_())) {
            continue;
        }
        CloseWindowByTitle(title);
    }
}

std::vector<ForeignWindowSweep::WindowId> ForeignWindowSweep::EnumerateWindows() {
    std::vector<WindowId> windows = windows_.TopLevelWindows();
    const std::vector<std::string> titles = windows_.TitlesOf(windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        RecordWindowTitle(windows[i], titles[i]);
    }
    return windows;
}

void ForeignWindowSweep::RecordWindowTitle(WindowId window, const std::string& title) {
    // A window untitled at Start may take a title later: it is the user's too.
    if (SnapshotMode) {
        BaselineWindows.insert(window);
    }
    std::string text = CutTitle(title);
    if (text.empty()) {
        return;
    }
    if (SnapshotMode) {
        Store(BaselineTitles, BaselineCount++, std::move(text));
    } else {
        Store(currentWindows_, CurrentCount, window);
        Store(CurrentTitles, CurrentCount++, std::move(text));
    }
}

bool ForeignWindowSweep::InBaseline(const std::string& title) const {
    for (int i = 1; i < BaselineCount; ++i) {
        if (BaselineTitles[static_cast<std::size_t>(i)] == title) {
            return true;
        }
    }
    return false;
}

void ForeignWindowSweep::ForgetGoneWindows(const std::vector<WindowId>& listed) {
    // Only a window missing from the list is asked after, so a check costs
    // nothing more while the desktop keeps its windows. One that is missing
    // but still there (a frame changing hands) stays spared.
    const WindowSystem::WindowSet listedSet(listed.begin(), listed.end());
    std::vector<WindowId> missing;
    for (const WindowId window : BaselineWindows) {
        if (listedSet.count(window) == 0) {
            missing.push_back(window);
        }
    }
    if (missing.empty()) {
        return;
    }
    for (const WindowId window : windows_.GoneOf(missing)) {
        BaselineWindows.erase(window);
    }
}

void ForeignWindowSweep::CloseWindowByTitle(const std::string& title) {
    // The look-up passes over the user's windows, so a new window never sends
    // its request to an older one that has taken the same title.
    if (const auto window = windows_.FindWindowByTitle(title, BaselineWindows)) {
        windows_.AskToClose(*window);
    }
}
