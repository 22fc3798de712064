#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The desktop's window manager as the foreign-window sweep sees it: the
// top-level windows, their titles, and a polite request to close one.
class WindowSystem {
public:
    using WindowId = std::uint32_t;
    using WindowSet = std::unordered_set<WindowId>;

    virtual ~WindowSystem() = default;

    // Every top-level window of the desktop, mapped or not, in stacking order.
    virtual std::vector<WindowId> TopLevelWindows() = 0;

    // The titles of `windows`, in the same order, each cut to its first 99
    // characters without splitting a UTF-8 sequence; "" for a window without a
    // title or whose title cannot be read.
    virtual std::vector<std::string> TitlesOf(const std::vector<WindowId>& windows) = 0;

    // The first top-level window whose title, cut the same way, is `title`,
    // passing over the windows in `spared`.
    virtual std::optional<WindowId> FindWindowByTitle(const std::string& title,
                                                      const WindowSet& spared) = 0;

    // Those of `windows` that are no longer windows of the desktop.
    virtual std::vector<WindowId> GoneOf(const std::vector<WindowId>& windows) = 0;

    // Asks the window to close the way desktop programs expect; a window that
    // does not take such requests is left alone. Nothing is waited for.
    virtual void AskToClose(WindowId window) = 0;
};
