#include "app/CommandLineRun.h"

#include "app/RunReport.h"
#include "app/Unit1.h"
#include "common/ErrorBox.h"
#include "run/BatchRun.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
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
    form1_.Run().Listener = nullptr;
    if (unattended_) {
        SendBoxesTo(nullptr);
    }
}

void CommandLineRun::StartIfAsked() {
    if (start_) {
        // From the event loop, once the window's showing has been handled.
        QTimer::singleShot(0, form1_.Button1, &QPushButton::click);
    }
}
