#include "winsweep/ForeignWindowSweep.h"

#include "winsweep/WindowTitle.h"

#include <cstddef>
#include <utility>

namespace {

// Stores `title` at entry `count` and moves the counter on, growing the table
// when the desktop has more titled windows than it has held so far.
void StoreTitle(std::vector<std::string>& table, int& count, std::string title) {
    const auto entry = static_cast<std::size_t>(count);
    if (table.size() <= entry) {
        table.resize(entry + 1);
    }
    table[entry] = std::move(title);
    ++count;
}

} // namespace

ForeignWindowSweep::ForeignWindowSweep(WindowSystem& windows,
                                       std::function<std::string()> statusCaption)
    : windows_(windows), statusCaption_(std::move(statusCaption)) {}

void ForeignWindowSweep::SnapshotWindows() {
    BaselineCount = 1;
    SnapshotMode = true;
    EnumerateWindows();
    SnapshotMode = false;
}

void ForeignWindowSweep::CloseForeignWindows() {
    if (BaselineCount == 0) {
        return;
    }
    CurrentCount = 1;
    EnumerateWindows();
    for (int i = 1; i < CurrentCount; ++i) {
        const std::string& title = CurrentTitles[static_cast<std::size_t>(i)];
        if (InBaseline(title)) {
            continue;
        }
        if (title.find("GDI+") != std::string::npos) {
            continue;
        }
        // The status window's caption can change during a run; read it now.
        if (title == statusCaption_()) {
            continue;
        }
        CloseWindowByTitle(title);
    }
}

void ForeignWindowSweep::EnumerateWindows() {
    for (const std::string& title : windows_.TitlesOf(windows_.TopLevelWindows())) {
        RecordWindowTitle(title);
    }
}

void ForeignWindowSweep::RecordWindowTitle(const std::string& title) {
    std::string text = CutTitle(title);
    if (text.empty()) {
        return;
    }
    if (SnapshotMode) {
        StoreTitle(BaselineTitles, BaselineCount, std::move(text));
    } else {
        StoreTitle(CurrentTitles, CurrentCount, std::move(text));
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

void ForeignWindowSweep::CloseWindowByTitle(const std::string& title) {
    if (const auto window = windows_.FindWindowByTitle(title)) {
        windows_.AskToClose(*window);
    }
}
