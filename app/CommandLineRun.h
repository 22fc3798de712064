#pragma once

#include "app/CommandLine.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

class ExitHook;
class RunReport;
class TForm1;

// What the command line asks of the main window: the fields filled as if the
// user had pasted the list and typed the folder and the size, the run
// reported on standard output and error, Start pressed once the window is
// shown. Lives as long as the main window.
class CommandLineRun {
public:
    // `addresses` is the list read from the command line's file, if any.
    CommandLineRun(TForm1& form1, const CommandLine& commandLine,
                   const std::optional<QString>& addresses);
    ~CommandLineRun();
    CommandLineRun(const CommandLineRun&) = delete;
    CommandLineRun& operator=(const CommandLineRun&) = delete;

    // Presses Start if the command line asks for it, once the main window is
    // on the screen; call after showing it.
    void StartIfAsked();

    // The program's exit status once its event loop has ended with
    // `eventLoopStatus`: a run asked for on the command line speaks for
    // itself, and one that had not ended by now ends here, before its list.
    int ExitStatus(int eventLoopStatus);

private:
    // The status when exit() is called from elsewhere (the display gone):
    // the run, if any, ends first.
    int StatusEndingAtOnce();

    // How long Start waits for the window manager to show the main window.
    static constexpr int WindowShownLimitMs = 10000;
    static constexpr int WindowPollMs = 20;

    TForm1& form1_;
    QElapsedTimer waitForWindow_;
    QTimer windowPoll_; // until the main window is on the screen
    bool start_;
    bool unattended_;
    std::unique_ptr<RunReport> report_;
    // While the run reports: an exit() from elsewhere ends the run first.
    std::unique_ptr<ExitHook> endedAtOnce_;
    std::optional<int> status_; // once the program's status is known
};
