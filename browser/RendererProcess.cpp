#include "browser/RendererProcess.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Renderers sit two levels below the program (program, zygote, renderer);
// a few more are allowed for engines that add a level.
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

bool IsBelowThisProgram(pid_t pid) {
    const pid_t self = ::getpid();
    pid_t parent = ParentOf(pid);
    for (int level = 0; level < MaxLevelsBelow && parent > 1; ++level) {
        if (parent == self) {
            return true;
        }
        parent = ParentOf(parent);
    }
    return false;
}

// The command line's arguments are separated by zero bytes.
bool HasArgument(pid_t pid, const std::string& argument) {
    const std::string commandLine = ProcFile(pid, "cmdline");
    std::size_t start = 0;
    while (start < commandLine.size()) {
        std::size_t end = commandLine.find('\0', start);
        if (end == std::string::npos) {
            end = commandLine.size();
        }
        if (commandLine.compare(start, end - start, argument) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool RunsAsRenderer(pid_t pid) {
    if (HasArgument(pid, "--type=renderer")) {
        return true;
    }
    // The zygote the program started is no renderer; what it forks is.
    return HasArgument(pid, "--type=zygote") && ParentOf(pid) != ::getpid();
}

} // namespace

bool IsOwnRendererProcess(pid_t pid) {
    return pid > 1 && pid != ::getpid() && IsBelowThisProgram(pid) && RunsAsRenderer(pid);
}
