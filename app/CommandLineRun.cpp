#include "app/CommandLineRun.h"

#include "app/ExitHook.h"
#include "app/ExitStatus.h"
#include "app/RunReport.h"
#include "app/Unit1.h"
#include "common/ErrorBox.h"
#include "run/BatchRun.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>

CommandLineRun::CommandLineRun(TForm1& form1, const CommandLine& commandLine,
                               const std::optional<QString>& addresses)
    : form1_(form1), start_(commandLine.start), unattended_(commandLine.Unattended()) {
    if (addresses) {
        // As a paste over the whole list: the editor's own rules for line
        // breaks and long lines apply, and the count follows.
        form1.Memo1->selectAll();
        form1.Memo1->insertPlainText(*addresses);
    }
    if (commandLine.folder) {
        form1.Edit3->setText(*commandLine.folder);
    }
    if (commandLine.width) {
        form1.Edit1->setText(*commandLine.width);
    }
    if (commandLine.height) {
        form1.Edit2->setText(*commandLine.height);
    }
    if (commandLine.Reports()) {
        report_ =
            std::make_unique<RunReport>(RunReport::Choices{!unattended_, commandLine.quitWhenDone});
        form1.Run().Listener = report_.get();
        // However the program ends, the report names every address.
        endedAtOnce_ =
            std::make_unique<ExitHook>([this] { return StatusEndingAtOnce(); }, EndedEarly);
    }
    if (unattended_) {
        // Boxes from outside the run's own steps too: nobody would answer them.
        SendBoxesTo([](const QString& message) {
            const QByteArray line = QStringLiteral("sayfoto: %1\n").arg(message).toUtf8();
            std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
            std::fflush(stderr);
        });
    }
}

CommandLineRun::~CommandLineRun() {
    endedAtOnce_.reset();
    form1_.Run().Listener = nullptr;
    if (unattended_) {
        SendBoxesTo(nullptr);
    }
}

// Start is pressed once the main window is on the screen: under a window
// manager, once it has framed and mapped the window. A run begun before
// that would take the window list at Start without the main window in it.
void CommandLineRun::StartIfAsked() {
    if (!start_) {
        return;
    }
    waitForWindow_.start();
    windowPoll_.setInterval(WindowPollMs);
    QObject::connect(&windowPoll_, &QTimer::timeout, &form1_, [this] {
        const QWindow* window = form1_.windowHandle();
        const bool shown = window != nullptr && window->isExposed();
        if (!shown && waitForWindow_.elapsed() < WindowShownLimitMs) {
            return;
        }
        windowPoll_.stop();
        form1_.Button1->click();
    });
    windowPoll_.start();
}

// A run is asked for by --quit-when-done too: the program is meant to end
// with it, and ended before it began, its list was not done.
int CommandLineRun::ExitStatus(int eventLoopStatus) {
    if (!status_) {
        form1_.Run().ProgramEnding(report_ != nullptr);
        status_ = report_ && report_->HasRunEnded() ? report_->Status() : eventLoopStatus;
    }
    return *status_;
}

// The program ends without its event loop ending (exit() called elsewhere).
int CommandLineRun::StatusEndingAtOnce() {
    if (!status_) {
        form1_.Run().ProgramEndingAtOnce(report_ != nullptr);
        status_ = report_->HasRunEnded() ? report_->Status() : EndedEarly;
    }
    return *status_;
}
