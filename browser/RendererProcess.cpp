#include "browser/RendererProcess.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Renderers sit one to three levels below the program: right below it where
// the engine runs without a zygote (--no-zygote, common in containers),
// below the zygote otherwise, and under the sandbox below a zygote of the
// zygote's own; a few more levels are allowed for engines that add one.
constexpr int MaxLevelsBelow = 5;

std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The parent's id is the second field after the command name, which is in
// parentheses and may itself hold spaces and parentheses.
pid_t ParentOf(pid_t pid) {
    const std::string stat = ProcFile(pid, "stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 >= stat.size()) {
        return 0;
    }
    try {
        return static_cast<pid_t>(std::stol(stat.substr(nameEnd + 4)));
    } catch (const std::exception&) {
        return 0;
    }
}

// Whether `pid` is below this program in the process tree. The program may
// itself be the first process (a container's), so the walk stops at the
// program before it stops at the top.
bool IsBelowThisProgram(pid_t pid) {
    const pid_t self = ::getpid();
    pid_t parent = ParentOf(pid);
    for (int level = 1; level <= MaxLevelsBelow && parent > 0; ++level) {
        if (parent == self) {
            return true;
        }
        parent = ParentOf(parent);
    }
    return false;
}

} // namespace

// The process tree alone decides, not the processes' command lines: the
// engine retitles its processes in some settings (with a session bus a
// renderer's command line reads as one string with spaces, without one as
// the zygote's arguments), never its tree. The renderer's number is the
// engine's word (the page's renderer), so any process below the program
// that it names is one.
bool IsOwnRendererProcess(pid_t pid) {
    return pid > 1 && pid != ::getpid() && IsBelowThisProgram(pid);
}
