/*
 * Runs the real program as a child process and collects what it writes. The constructor starts it,
 * directly or through a launcher; a test may then signal it, feed its standard input or poll its
 * lines, and finally wait for its end. LinesSoFar() and Wait() both append what they read to out_,
 * so lines already polled are still in the final result. The destructor kills a program that is
 * still running.
 */
#include "tests/app/ProgramProcess.h"

#include "tests/support/WaitUntil.h"

#include <QFile>
#include <QRegularExpression>
#include <csignal>

namespace {

QStringList Lines(const QByteArray& bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Text that ends with a line break splits into one piece too many: "a\nb\n" gives "a", "b" and
    // an empty string.
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

} // namespace

QByteArray SolidPage(const char* colour) {
    return QByteArray("<html><body style='margin:0;background:") + colour + "'></body></html>";
}

Program::Program(const QStringList& arguments, const QString& workingFolder,
                 const QProcessEnvironment& environment, const QStringList& launcher) {
    process_.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process_.setWorkingDirectory(workingFolder);
    }
    if (launcher.isEmpty()) {
        process_.start(QStringLiteral(SAYFOTO_PROGRAM), arguments);
    } else {
        process_.start(launcher.first(),
                       launcher.mid(1) + QStringList{QStringLiteral(SAYFOTO_PROGRAM)} + arguments);
    }
}

Program::~Program() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

void Program::Signal(int signal) {
    // processId() is 0 until the process has started, and kill() with 0 would signal the test's
    // own process group.
    process_.waitForStarted();
    ::kill(static_cast<pid_t>(process_.processId()), signal);
}

void Program::Input(const QByteArray& text) {
    process_.waitForStarted();
    process_.write(text);
    // Closing the channel gives the program its end of input.
    process_.closeWriteChannel();
}

QStringList Program::LinesSoFar() {
    out_ += process_.readAllStandardOutput();
    return Lines(out_);
}

std::optional<Finished> Program::Wait(int limitMs) {
    if (!WaitUntil([&] { return process_.state() == QProcess::NotRunning; }, limitMs)) {
        return std::nullopt;
    }
    out_ += process_.readAllStandardOutput();
    Finished finished;
    finished.status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    finished.out = Lines(out_);
    finished.err = QString::fromUtf8(process_.readAllStandardError());
    return finished;
}

QStringList ProgramMessages(const QString& err) {
    return err.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^sayfoto: ")));
}

bool WriteList(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}
