#include "browser/RendererProcess.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Renderers sit two or three levels below the program (program, zygote,
// renderer; under the sandbox the zygote has a child zygote of its own); a
// few more are allowed for engines that add a level.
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

// How many levels below this program `pid` is; 0 when it is not below it.
int LevelsBelowThisProgram(pid_t pid) {
    const pid_t self = ::getpid();
    pid_t parent = ParentOf(pid);
    for (int level = 1; level <= MaxLevelsBelow && parent > 1; ++level) {
        if (parent == self) {
            return level;
        }
        parent = ParentOf(parent);
    }
    return 0;
}

} // namespace

// The process tree alone decides, not the processes' command lines: the
// engine retitles its processes in some settings (with a session bus a
// renderer's command line reads as one string with spaces, without one as
// the zygote's arguments), never its tree.
bool IsOwnRendererProcess(pid_t pid) {
    return pid > 1 && pid != ::getpid() && LevelsBelowThisProgram(pid) >= 2;
}
