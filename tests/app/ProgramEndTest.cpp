// How the program ends when something other than its run ends it: its X
// server gone, signals from the terminal and from `timeout`, the window
// closed before Start. The real binary, pages from a loopback server.
#include "winsweep/X11WindowSystem.h"

#include "tests/app/ProgramProcess.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// An X server of the test's own, which the test can stop and end under the
// program.
class OwnXServer {
public:
    OwnXServer() {
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        // Xvfb writes its display number once it takes connections.
        WaitUntil([&] { return server_.canReadLine() || !Running(); }, 30000);
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty()) {
            display_ = QStringLiteral(":") + QString::fromLatin1(number);
        }
    }
    ~OwnXServer() {
        if (Running()) {
            Signal(SIGCONT);
            server_.kill();
            server_.waitForFinished();
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    // Empty when the server did not come up.
    const QString& Display() const { return display_; }
    bool Running() const { return server_.state() != QProcess::NotRunning; }
    void Signal(int signal) { ::kill(static_cast<pid_t>(server_.processId()), signal); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

private:
    QProcess server_;
    QString display_;
};

// A list of a red page, a page that answers after `slowMs` and a red page
// again, and the folder for its thumbnails.
class ProgramEnd : public ::testing::Test {
protected:
    void Serve(int slowMs) {
        server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
        server.ServeHtml(QStringLiteral("/slow"), SolidPage("#00ff00"), slowMs);
        red = server.Url(QStringLiteral("/red"));
        slow = server.Url(QStringLiteral("/slow"));
        list = lists.filePath(QStringLiteral("liste.txt"));
        ASSERT_TRUE(WriteList(list, red + '\n' + slow + '\n' + red + '\n'));
    }

    QStringList Arguments() const {
        return {"--addresses", list, "--folder", output.path(), "--start", "--quit-when-done"};
    }

    QString RedLine() const {
        const QString name = QStringLiteral("http+__127.0.0.1+%1_red.jpg").arg(server.Port());
        return "1\t" + red + '\t' + output.filePath(name) + "\tok";
    }

    QStringList Unfinished(int from) const {
        const QStringList addresses{red, slow, red};
        QStringList lines;
        for (int number = from; number <= 3; ++number) {
            lines << QString::number(number) + '\t' + addresses[number - 1] + "\t\tunfinished";
        }
        return lines;
    }

    TestHttpServer server;
    QTemporaryDir output;
    QTemporaryDir lists;
    QString red, slow, list;
};

// The X server ended under a run (`timeout` ending `xvfb-run`, the OOM killer,
// a session logged out): the toolkit ends the program, and the report still
// names every address and the status says the run ended early.
TEST_F(ProgramEnd, XServerEndedMidRunLeavesNoAddressUnnamed) {
    Serve(30000);
    OwnXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not come up";
    Program program(Arguments(), {}, x.Environment());
    ASSERT_TRUE(WaitUntil([&] { return program.LinesSoFar().size() == 1; }, 40000));
    ASSERT_TRUE(WaitUntil([&] { return server.Hits(QStringLiteral("/slow")) > 0; }, 10000));
    x.Signal(SIGTERM);

    const std::optional<Finished> finished = program.Wait(20000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 4) << finished->err.toStdString();
    EXPECT_EQ(finished->out, QStringList{RedLine()} + Unfinished(2));
}

// The event loop held (here by an X server that no longer answers): the first
// SIGTERM cannot end the run, the second ends the program at once.
TEST_F(ProgramEnd, SecondTerminationEndsAHeldProgramAtOnce) {
    Serve(30000);
    OwnXServer x;
    ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not come up";
    Program program(Arguments(), {}, x.Environment());
    ASSERT_TRUE(WaitUntil([&] { return program.LinesSoFar().size() == 1; }, 40000));
    x.Signal(SIGSTOP);
    // The next page's first step asks the server about the desktop's windows.
    QTest::qWait(1500);
    program.Signal(SIGTERM);
    QTest::qWait(500);
    ASSERT_TRUE(program.Running()) << "the first signal ended the held program";
    program.Signal(SIGTERM);

    const std::optional<Finished> finished = program.Wait(5000);
    ASSERT_TRUE(finished) << "a second SIGTERM left the program running";
    EXPECT_EQ(finished->status, -1); // ended by the signal
}

// `nohup sayfoto ...` and the terminal closed: the run goes on to its end.
TEST_F(ProgramEnd, HangUpIgnoredAtStartStaysIgnored) {
    Serve(1500);
    ASSERT_TRUE(WriteList(list, slow + '\n' + red + '\n'));
    Program program(Arguments(), {}, QProcessEnvironment::systemEnvironment(), {"nohup"});
    ASSERT_TRUE(WaitUntil([&] { return server.Hits(QStringLiteral("/slow")) > 0; }, 40000));
    program.Signal(SIGHUP);

    const std::optional<Finished> finished = program.Wait(60000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 0) << finished->err.toStdString();
    ASSERT_EQ(finished->out.size(), 2);
    EXPECT_TRUE(finished->out[1].endsWith("_red.jpg\tok")) << finished->out[1].toStdString();
}

// --quit-when-done without --start: the program is meant to end with a run,
// and closed before Start, none of the list was done.
TEST_F(ProgramEnd, WindowClosedBeforeStartLeavesTheListUnfinished) {
    Serve(0);
    Program program({"--addresses", list, "--folder", output.path(), "--quit-when-done"});
    const std::unique_ptr<WindowSystem> desktop = ConnectX11WindowSystem();
    ASSERT_TRUE(desktop);
    std::optional<WindowSystem::WindowId> window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = desktop->FindWindowByTitle("Sayfoto for web pages", {});
            return window.has_value();
        },
        40000));
    desktop->AskToClose(*window); // as the window manager does for the user

    const std::optional<Finished> finished = program.Wait(20000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 4) << finished->err.toStdString();
    EXPECT_EQ(finished->out, Unfinished(1));
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList());
}

} // namespace
