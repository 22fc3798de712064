// Which processes the browser may end: only processes below the program,
// never the program itself nor a process outside it.
#include "browser/RendererProcess.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Waits until `pid` has a child, and returns its id (0 if none came).
pid_t ChildOf(pid_t pid) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                               "/children");
        pid_t child = 0;
        if (children >> child) {
            return child;
        }
        QThread::msleep(10);
    }
    return 0;
}

// Waits until `pid` runs the command whose last argument is `type`: a
// process started may still show its parent's command line for a moment.
void WaitForCommandLine(pid_t pid, const std::string& type) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        const std::string commandLine{std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>()};
        if (commandLine.find(type) != std::string::npos) {
            return;
        }
        QThread::msleep(10);
    }
}

struct ProcessCase {
    const char* name;
    // A shell runs the script with `type` as its own last argument, where an
    // engine process carries its type; the process judged is the shell
    // (generation 0) or its child (generation 1).
    const char* script;
    const char* type;
    int generation;
    bool ownRenderer;
};

// Titles do not decide: the engine writes its processes' command lines one way
// or another depending on the session (zero-separated arguments, or one
// string with spaces). Depth does not either: without a zygote
// (--no-zygote) a renderer is the program's own child.
const ProcessCase ProcessCases[] = {
    {"RendererRightBelowTheProgram", "sleep 30; true", "--type=renderer", 0, true},
    {"ProcessForkedFromAZygote", "sh -c 'sleep 30; true' --type=zygote; true", "--type=zygote", 1,
     true},
    {"ForkedProcessOfAnyTitle", "sh -c 'sleep 30; true' --type=utility; true", "--type=utility", 1,
     true},
};

class ProcessJudged : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(ProcessJudged, IsEndedOnlyIfARendererBelowTheProgram) {
    const ProcessCase& process = GetParam();
    QProcess shell;
    shell.start("sh", {"-c", process.script, process.type});
    ASSERT_TRUE(shell.waitForStarted());
    pid_t judged = static_cast<pid_t>(shell.processId());
    if (process.generation == 1) {
        judged = ChildOf(judged);
        ASSERT_NE(judged, 0);
    }
    WaitForCommandLine(judged, process.type);
    EXPECT_EQ(IsOwnRendererProcess(judged), process.ownRenderer);
    shell.kill();
    shell.waitForFinished();
    if (process.generation == 1) {
        ::kill(judged, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Processes, ProcessJudged, ::testing::ValuesIn(ProcessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RendererProcess, NeverTheProgramItselfNorProcessesOutsideIt) {
    EXPECT_FALSE(IsOwnRendererProcess(::getpid()));
    EXPECT_FALSE(IsOwnRendererProcess(1));
    EXPECT_FALSE(IsOwnRendererProcess(0));
    EXPECT_FALSE(IsOwnRendererProcess(-1));
    // A renderer-looking process that is not below the program: the test's
    // parent (the test runner's shell) is not its child.
    EXPECT_FALSE(IsOwnRendererProcess(::getppid()));
}

} // namespace
