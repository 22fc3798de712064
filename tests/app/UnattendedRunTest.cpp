// The program started from the command line, as a script or cron starts it:
// the real binary under the test's X server, pages from a loopback server,
// its exit status, its report on standard output, its messages on standard
// error and the thumbnails it writes, decoded.
#include "app/RunReport.h"
#include "winsweep/X11WindowSystem.h"

#include "tests/app/ProgramProcess.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Compares channel by channel, because scaling and JPEG compression shift a colour a little: (230,
// 20, 10) is near pure red, while (200, 0, 0) is not, as its red is 55 away.
bool Near(QRgb pixel, QColor expected) {
    constexpr int Tolerance = 40;
    return std::abs(qRed(pixel) - expected.red()) <= Tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= Tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= Tolerance;
}

// ---- What ends the program before any window: no display is needed. ----

struct EarlyCase {
    const char* name;
    QStringList arguments; // "{list}": the list file, written from `list`
    // Null and empty differ here: a null list, from {}, means that no file is written, and the row
    // ListFileMissing uses that to name a file that does not exist.
    QByteArray list;
    int status;
    const char* out; // a text standard output holds ("" for nothing at all)
    const char* err; // the one line standard error holds ("" for nothing)
};

class EndsBeforeAnyWindow : public ::testing::TestWithParam<EarlyCase> {};

// Writes the list if the row has one, starts the program without a display, and compares the
// status, both outputs and the folder's content. The list lies in the same folder that --folder
// names, so a stray file of the program shows up beside it.
TEST_P(EndsBeforeAnyWindow, WithItsStatusAndOneClearMessage) {
    const EarlyCase& row = GetParam();
    QTemporaryDir folder;
    const QString list = folder.filePath(QStringLiteral("liste.txt"));
    if (!row.list.isNull()) {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.list);
    }
    QStringList arguments{QStringLiteral("--folder"), folder.path()};
    arguments << row.arguments;
    // Done on the whole argument list, so a row can name the file before its temporary path is
    // known; the same token is replaced in the expected message below.
    arguments.replaceInStrings(QStringLiteral("{list}"), list);
    // No display, and as root no word about the sandbox: none of it is reached.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The list is read after the refusal to run as root: there the tests' word stays.
    if (!row.arguments.contains(QStringLiteral("{list}"))) {
        environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    }
    Program program(arguments, {}, environment);
    const std::optional<Finished> finished = program.Wait(20000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, row.status);
    const QString out = finished->out.join(QLatin1Char('\n'));
    // An empty expectation is taken as silence, since contains("") would hold for whatever was
    // printed.
    if (*row.out == '\0') {
        EXPECT_EQ(out, QString());
    } else {
        EXPECT_TRUE(out.contains(QString::fromUtf8(row.out))) << out.toStdString();
    }
    const QString err = finished->err.trimmed();
    QString expectedErr = QString::fromUtf8(row.err);
    expectedErr.replace(QStringLiteral("{list}"), list);
    EXPECT_EQ(err, expectedErr) << err.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              row.list.isNull() ? QStringList() : QStringList{QStringLiteral("liste.txt")})
        << "nothing is written";
}

// Each row becomes one test, named by the function at the end, so the names have to be unique and
// fit for a gtest name. In ListNotUtf8 the literal is split after \xfc because a hex escape takes
// in all the hex digits that follow, and the c of "cher" is one; the lone byte 0xfc is what makes
// the text invalid UTF-8. ListOfBlankLines holds a space, a tab and line breaks, which count as no
// address.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, EndsBeforeAnyWindow,
    ::testing::Values(
        EarlyCase{"Help", {"--help"}, {}, 0, "--addresses DOSYA", ""},
        EarlyCase{"HelpAmongOtherOptions", {"--start", "-h"}, {}, 0, "Kullanım: sayfoto", ""},
        EarlyCase{"Version", {"--version"}, {}, 0, "Sayfoto 1.0", ""},
        EarlyCase{"UnknownOption",
                  {"--start", "--sessiz"},
                  {},
                  2,
                  "",
                  "sayfoto: bilinmeyen seçenek: --sessiz (seçenekler için: sayfoto --help)"},
        EarlyCase{"UnknownSingleDashOption",
                  {"-display", ":1"},
                  {},
                  2,
                  "",
                  "sayfoto: bilinmeyen seçenek: -display (seçenekler için: sayfoto --help)"},
        EarlyCase{"ValueMissing",
                  {"--start", "--width"},
                  {},
                  2,
                  "",
                  "sayfoto: --width seçeneğinin değeri eksik (seçenekler için: sayfoto --help)"},
        EarlyCase{"SwitchWithAValue",
                  {"--start=1"},
                  {},
                  2,
                  "",
                  "sayfoto: --start seçeneği değer almaz (seçenekler için: sayfoto --help)"},
        EarlyCase{"StrayArgument",
                  {"liste.txt"},
                  {},
                  2,
                  "",
                  "sayfoto: beklenmeyen argüman: liste.txt (seçenekler için: sayfoto --help)"},
        EarlyCase{"ListFileMissing",
                  {"--addresses", "{list}", "--start"},
                  {},
                  2,
                  "",
                  "sayfoto: adres listesi \"{list}\" okunamıyor: No such file or directory"},
        EarlyCase{"ListNotUtf8",
                  {"--addresses", "{list}", "--start"},
                  "http://a.example/\nhttp://b\xfc"
                  "cher.example/\n",
                  2,
                  "",
                  "sayfoto: adres listesi \"{list}\" UTF-8 metin değil"},
        EarlyCase{"ListOfBlankLines",
                  {"--addresses", "{list}", "--start"},
                  " \n\t\n\n",
                  2,
                  "",
                  "sayfoto: adres listesi \"{list}\" boş: içinde adres yok"}),
    [](const ::testing::TestParamInfo<EarlyCase>& info) { return std::string(info.param.name); });

// ---- Whole runs. ----

// Texts of a row: "{url}" the test server, "{out}" the output folder,
// "{name}" how the server's address begins in a file name.
struct Tokens {
    QString url, out, name;
    QString operator()(QString text) const {
        return text.replace(QStringLiteral("{url}"), url)
            .replace(QStringLiteral("{out}"), out)
            .replace(QStringLiteral("{name}"), name);
    }
};

struct Thumbnail {
    const char* file; // in the output folder
    QSize size;
    std::optional<QColor> colour; // at the centre; none for the program's failure page
};

struct RunCase {
    const char* name;
    QStringList arguments; // "--addresses -" reads `addresses` on standard input
    QStringList addresses; // the list
    int status;
    QStringList report;                // standard output, line by line
    QStringList messages;              // the program's lines on standard error, each a beginning
    std::vector<Thumbnail> thumbnails; // every file of the output folder
    bool inOutputFolder = false;       // started there (the files of a run without --folder)
};

class UnattendedRun : public ::testing::TestWithParam<RunCase> {
protected:
    UnattendedRun() {
        server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
        server.ServeHtml(QStringLiteral("/green"), SolidPage("#00ff00"));
        server.ServeHtml(QStringLiteral("/blue"), SolidPage("#0000ff"));
        // Content-Disposition: attachment makes this answer a download instead of a page, the case
        // that the report calls not-a-page.
        TestHttpServer::Route download;
        download.contentType = "application/zip";
        download.extraHeaders = "Content-Disposition: attachment; filename=\"a.zip\"\r\n";
        download.body = "PK\x05\x06";
        server.Serve(QStringLiteral("/a.zip"), download);
        // The rows are fixed data, while the port and the folder are known only at run time, so
        // the tokens are filled in here, once the server and the folders exist.
        tokens = {server.Url({}), output.path(),
                  QStringLiteral("http+__127.0.0.1+%1").arg(server.Port())};
    }

    QStringList Arguments(const QStringList& row) {
        QStringList arguments;
        for (const QString& argument : row) {
            arguments << tokens(argument);
        }
        return arguments;
    }

    QByteArray ListText(const QStringList& addresses) {
        QStringList lines;
        for (const QString& address : addresses) {
            lines << tokens(address);
        }
        return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    }

    TestHttpServer server;
    QTemporaryDir output;
    // Apart from `output`, so the list file is not counted among the thumbnails.
    QTemporaryDir lists;
    Tokens tokens;
};

// Runs the program to its end, then checks the status, the report lines, the program's messages
// and the files, in that order. The tokens of the row are replaced on both sides, in what goes in
// and in what is expected.
TEST_P(UnattendedRun, ReportsEachAddressAndEndsWithItsStatus) {
    const RunCase& row = GetParam();
    QStringList arguments = Arguments(row.arguments);
    // The option and its value are two arguments, so they are joined before the search. The result
    // decides how the list reaches the program: through its standard input, or through a file
    // whose --addresses option is added below.
    const bool fromStandardInput = arguments.join(' ').contains(QStringLiteral("--addresses -"));
    if (!fromStandardInput) {
        const QString list = lists.filePath(QStringLiteral("liste.txt"));
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ListText(row.addresses));
        file.close();
        arguments << QStringLiteral("--addresses") << list;
    }
    arguments << QStringLiteral("--start") << QStringLiteral("--quit-when-done");

    QElapsedTimer clock;
    clock.start();
    // The row without --folder runs with the output folder as its working folder, so its files
    // land where the checks look, and its report names them without a path.
    Program program(arguments, row.inOutputFolder ? output.path() : QString());
    if (fromStandardInput) {
        // Input() also closes the channel; without the end of input the program could not know
        // that the list is complete.
        program.Input(ListText(row.addresses));
    }
    // Each address well within its minute; a run that only ends through a
    // limit fails here.
    const std::optional<Finished> finished = program.Wait(30000 + 20000 * row.addresses.size());
    // The limit grows with the list: three addresses have 30 + 3 * 20 = 90 seconds.
    ASSERT_TRUE(finished) << "still running after " << clock.elapsed() << " ms";

    EXPECT_EQ(finished->status, row.status) << finished->err.toStdString();
    QStringList report;
    for (const QString& line : row.report) {
        report << tokens(line);
    }
    EXPECT_EQ(finished->out, report);
    const QStringList messages = ProgramMessages(finished->err);
    // The number of messages is exact, but their texts are compared by their beginnings, so a row
    // can leave out the tail. The count comes first because the loop uses one index for both
    // lists.
    ASSERT_EQ(messages.size(), row.messages.size()) << finished->err.toStdString();
    for (int i = 0; i < messages.size(); ++i) {
        EXPECT_TRUE(messages[i].startsWith(tokens(row.messages[i])))
            << messages[i].toStdString() << "\n  expected to begin with\n"
            << tokens(row.messages[i]).toStdString();
    }

    QStringList expectedFiles;
    for (const Thumbnail& thumbnail : row.thumbnails) {
        const QString file = tokens(QString::fromUtf8(thumbnail.file));
        expectedFiles << file;
        const QImage picture(output.filePath(file));
        // A missing or undecodable file gives a null image of size 0 x 0 and fails here, before a
        // pixel is read.
        ASSERT_EQ(picture.size(), thumbnail.size) << file.toStdString();
        if (thumbnail.colour) {
            const QPoint centre(picture.width() / 2, picture.height() / 2);
            EXPECT_TRUE(Near(picture.pixel(centre), *thumbnail.colour)) << file.toStdString();
        }
    }
    // The folder is listed by name, so the expected files are sorted as well and a row may give
    // them in the order of its addresses. An extra file fails the row as much as a missing one.
    expectedFiles.sort();
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
}

// The rows with status 0 have a page for each address. An unreachable address and a download make
// it 1, yet the list goes on and both still get a picture, at 200 x 150 when no size is given. An
// error such as a missing folder or a height of 0 makes it 4: the address it struck is reported as
// error, the one after it as unfinished, and neither names a file. A bad width or height comes to
// light at the first address, not when the arguments are read.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnattendedRun,
    ::testing::Values(
        RunCase{"ThreePagesAtTheGivenSize",
                {"--folder", "{out}", "--width", "120", "--height", "90"},
                {"{url}/red", "{url}/green", "{url}/blue"},
                0,
                {"1\t{url}/red\t{out}/{name}_red.jpg\tok",
                 "2\t{url}/green\t{out}/{name}_green.jpg\tok",
                 "3\t{url}/blue\t{out}/{name}_blue.jpg\tok"},
                {},
                {{"{name}_red.jpg", {120, 90}, QColor(Qt::red)},
                 {"{name}_green.jpg", {120, 90}, QColor(Qt::green)},
                 {"{name}_blue.jpg", {120, 90}, QColor(Qt::blue)}}},
        RunCase{"AddressesWithoutAPageOfTheirOwnGoOn",
                {"--folder", "{out}"},
                {"http://127.0.0.1:1/", "{url}/a.zip", "{url}/yok", "{url}/green"},
                1,
                {"1\thttp://127.0.0.1:1/\t{out}/http+__127.0.0.1+1_.jpg\tunreachable",
                 "2\t{url}/a.zip\t{out}/{name}_a.zip.jpg\tnot-a-page",
                 "3\t{url}/yok\t{out}/{name}_yok.jpg\tok", // the server's own 404 page
                 "4\t{url}/green\t{out}/{name}_green.jpg\tok"},
                {},
                {{"http+__127.0.0.1+1_.jpg", {200, 150}, std::nullopt},
                 {"{name}_a.zip.jpg", {200, 150}, std::nullopt},
                 {"{name}_green.jpg", {200, 150}, QColor(Qt::green)},
                 {"{name}_yok.jpg", {200, 150}, QColor(Qt::white)}}},
        RunCase{"FolderMissing",
                {"--folder", "{out}/yok"},
                {"{url}/red", "{url}/green"},
                4,
                {"1\t{url}/red\t\terror", "2\t{url}/green\t\tunfinished"},
                {"sayfoto: 1. adres ({url}/red): Cannot create file \"{out}/yok/{name}_red.bmp\""},
                {}},
        RunCase{"WidthNotANumber",
                {"--folder", "{out}", "--width", "abc"},
                {"{url}/red"},
                4,
                {"1\t{url}/red\t\terror"},
                {"sayfoto: 1. adres ({url}/red): 'abc' is not a valid integer value"},
                {}},
        RunCase{"HeightOfZero",
                {"--folder", "{out}", "--height", "0"},
                {"{url}/red"},
                4,
                {"1\t{url}/red\t\terror"},
                {"sayfoto: 1. adres ({url}/red): Floating point division by zero"},
                {}},
        RunCase{"ListOnStandardInputFilesInTheCurrentFolder",
                {"--addresses", "-"},
                {"{url}/green", "{url}/red"},
                0,
                {"1\t{url}/green\t{name}_green.jpg\tok", "2\t{url}/red\t{name}_red.jpg\tok"},
                {},
                {{"{name}_green.jpg", {200, 150}, QColor(Qt::green)},
                 {"{name}_red.jpg", {200, 150}, QColor(Qt::red)}},
                true}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Ways a run ends before its list while its second page loads: each has its
// status, the addresses not finished are reported so, and the thumbnails
// already written stay, with nothing else in the folder.
enum class Ending { CloseStatusWindow, CloseMainWindow, Terminate };

// One way to end the run and the exit status it leads to; the expected report and files are the
// same for all three.
struct EndingCase {
    const char* name;
    Ending ending;
    int status;
};

class UnattendedRunEndsEarly : public ::testing::TestWithParam<EndingCase> {};

// The list is red, slow, red: the first page is finished, the second is loading when the run is
// ended, and the third was not begun. So the report has one ok line and two unfinished ones.
TEST_P(UnattendedRunEndsEarly, WithItsOwnStatusAndTheRestReportedUnfinished) {
    const EndingCase& row = GetParam();
    TestHttpServer server;
    server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
    server.ServeHtml(QStringLiteral("/slow"), SolidPage("#00ff00"), 30000);
    QTemporaryDir output;
    QTemporaryDir lists;
    const QString list = lists.filePath(QStringLiteral("liste.txt"));
    const QString red = server.Url(QStringLiteral("/red"));
    const QString slow = server.Url(QStringLiteral("/slow"));
    ASSERT_TRUE(WriteList(list, red + '\n' + slow + '\n' + red + '\n'));

    Program program(
        {"--addresses", list, "--folder", output.path(), "--start", "--quit-when-done"});
    ASSERT_TRUE(WaitUntil([&] { return program.LinesSoFar().size() == 1; }, 40000))
        << "the first address is reported at once";
    // The first report line alone does not show that the second page is loading; the request
    // reaching the server does.
    ASSERT_TRUE(WaitUntil([&] { return server.Hits(QStringLiteral("/slow")) > 0; }, 10000));
    const std::unique_ptr<WindowSystem> desktop = ConnectX11WindowSystem();
    ASSERT_TRUE(desktop);
    switch (row.ending) {
    case Ending::CloseStatusWindow:
    case Ending::CloseMainWindow: {
        const char* title = row.ending == Ending::CloseStatusWindow ? "İşlem Durum Penceresi"
                                                                    : "Sayfoto for web pages";
        const std::optional<WindowSystem::WindowId> window = desktop->FindWindowByTitle(title, {});
        ASSERT_TRUE(window) << title;
        desktop->AskToClose(*window); // as the window manager does for the user
        break;
    }
    case Ending::Terminate:
        // QProcess::terminate() sends SIGTERM here, which the program can handle, so it still
        // writes its report before it ends.
        program.Terminate();
        break;
    }

    // Shorter than the delay of /slow: the end should come from the window or the signal, not from
    // the page's answer.
    const std::optional<Finished> finished = program.Wait(20000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, row.status);
    const QString name = QStringLiteral("http+__127.0.0.1+%1_red.jpg").arg(server.Port());
    EXPECT_EQ(finished->out,
              (QStringList{"1\t" + red + '\t' + output.filePath(name) + "\tok",
                           "2\t" + slow + "\t\tunfinished", "3\t" + red + "\t\tunfinished"}));
    EXPECT_EQ(ProgramMessages(finished->err), QStringList());
    // The red address stands twice in the list and both would have this file name, so the folder
    // cannot tell which of them was done; the report above does.
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList{name});
}

// Closing the status window has a status of its own, 3; closing the main window and SIGTERM share
// 4, the status of a run stopped by an error.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, UnattendedRunEndsEarly,
    ::testing::Values(EndingCase{"StatusWindowClosed", Ending::CloseStatusWindow, 3},
                      EndingCase{"MainWindowClosed", Ending::CloseMainWindow, 4},
                      EndingCase{"Terminated", Ending::Terminate, 4}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// A start-up race shows in one run of several: each run of a reachable list,
// started with the desktop, writes all its thumbnails and exits with 0.
TEST(UnattendedRunRepeated, StartsAndEndsRightRunAfterRun) {
    TestHttpServer server;
    server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
    server.ServeHtml(QStringLiteral("/blue"), SolidPage("#0000ff"));
    QTemporaryDir lists;
    const QString list = lists.filePath(QStringLiteral("liste.txt"));
    ASSERT_TRUE(WriteList(list, server.Url(QStringLiteral("/red")) + '\n' +
                                    server.Url(QStringLiteral("/blue")) + '\n'));
    constexpr int Runs = 3;
    for (int run = 1; run <= Runs; ++run) {
        SCOPED_TRACE(run);
        // A new folder for each round, so the two files counted below come from this run. The
        // program is declared after it and is therefore gone before the folder is removed.
        QTemporaryDir output;
        Program program(
            {"--addresses", list, "--folder", output.path(), "--start", "--quit-when-done"});
        const std::optional<Finished> finished = program.Wait(60000);
        ASSERT_TRUE(finished) << "still running after a minute";
        EXPECT_EQ(finished->status, 0) << finished->err.toStdString();
        EXPECT_EQ(finished->out.size(), 2);
        EXPECT_EQ(QDir(output.path()).entryList(QDir::Files).size(), 2);
    }
}

// Two runs on one display would close each other's windows: the second says
// that the display is taken and ends with a status of its own, and the first
// goes on to the end of its list.
TEST(UnattendedRunOnATakenDisplay, EndsAtOnceAndLeavesTheFirstRunAlone) {
    TestHttpServer server;
    // The first address is the slow one, which keeps the first run busy for four seconds while the
    // second program starts.
    server.ServeHtml(QStringLiteral("/slow"), SolidPage("#00ff00"), 4000);
    server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
    QTemporaryDir firstOutput;
    QTemporaryDir secondOutput;
    QTemporaryDir lists;
    const QString list = lists.filePath(QStringLiteral("liste.txt"));
    ASSERT_TRUE(WriteList(list, server.Url(QStringLiteral("/slow")) + '\n' +
                                    server.Url(QStringLiteral("/red")) + '\n'));

    Program first(
        {"--addresses", list, "--folder", firstOutput.path(), "--start", "--quit-when-done"});
    // A request for /slow proves that the first run is under way; starting both at once would
    // leave open which one is refused.
    ASSERT_TRUE(WaitUntil([&] { return server.Hits(QStringLiteral("/slow")) > 0; }, 40000));
    Program second(
        {"--addresses", list, "--folder", secondOutput.path(), "--start", "--quit-when-done"});
    const std::optional<Finished> refused = second.Wait(40000);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 5);
    // The refused run reports nothing, not even unfinished lines, unlike a run that was stopped
    // midway.
    EXPECT_EQ(refused->out, QStringList());
    const QStringList messages = ProgramMessages(refused->err);
    ASSERT_EQ(messages.size(), 1) << refused->err.toStdString();
    EXPECT_TRUE(messages[0].startsWith("sayfoto: Bu ekranda başka bir Sayfoto çalışması sürüyor"));
    EXPECT_EQ(QDir(secondOutput.path()).entryList(QDir::Files), QStringList());

    // The first run is waited for after the refusal, so its two files and status 0 show that the
    // second start did not disturb it.
    const std::optional<Finished> finished = first.Wait(60000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 0) << finished->err.toStdString();
    EXPECT_EQ(finished->out.size(), 2);
    EXPECT_EQ(QDir(firstOutput.path()).entryList(QDir::Files).size(), 2);
}

// Where the engine runs its pages inside the program, a page that never
// yields holds the browser for good: the run ends there, before its list.
TEST(UnattendedRunBrowserCannotGoOn, EndsWithTheRestUnfinished) {
    TestHttpServer server;
    server.ServeHtml(QStringLiteral("/red"), SolidPage("#ff0000"));
    server.ServeHtml(QStringLiteral("/hang"),
                     "<html><body><script>while (true) {}</script></body></html>");
    QTemporaryDir output;
    QTemporaryDir lists;
    const QString list = lists.filePath(QStringLiteral("liste.txt"));
    const QString red = server.Url(QStringLiteral("/red"));
    const QString hang = server.Url(QStringLiteral("/hang"));
    ASSERT_TRUE(WriteList(list, red + '\n' + hang + '\n' + red + '\n'));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Chromium's --single-process runs the page's script inside the program instead of in a
    // renderer process that could be ended on its own.
    environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                       QStringLiteral("--single-process"));
    Program program({"--addresses", list, "--folder", output.path(), "--start", "--quit-when-done"},
                    {}, environment);
    const std::optional<Finished> finished = program.Wait(90000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->status, 4);
    const QString name = QStringLiteral("http+__127.0.0.1+%1_red.jpg").arg(server.Port());
    // The hanging page is reported as error, not as unfinished, because the run ended on it; the
    // address behind it was not reached.
    EXPECT_EQ(finished->out,
              (QStringList{"1\t" + red + '\t' + output.filePath(name) + "\tok",
                           "2\t" + hang + "\t\terror", "3\t" + red + "\t\tunfinished"}));
    EXPECT_EQ(QDir(output.path()).entryList(QDir::Files), QStringList{name});
}

// A report line is one line of four tab-separated fields, whatever the address
// holds: no character of it ends a line under any common rule (Python's
// str.splitlines() splits on every one of the characters below).
TEST(ReportLineTest, KeepsItsFourFieldsWhateverTheAddressHolds) {
    // AddressEnd holds the raw text, and ReportLine() escapes it: a tab becomes \t, a carriage
    // return \r, and the backslash itself is doubled, so that a written \t cannot be mistaken for
    // a backslash and a t in the address. The file name is escaped in the same way.
    AddressEnd end;
    end.number = 12;
    end.address = QStringLiteral("http://a.b/c\td\\e\rf");
    end.failure = FailureReason::NoAnswer;
    end.file = QStringLiteral("out/http+__a.b_c\td#e\rf.jpg");
    EXPECT_EQ(ReportLine(end),
              "12\thttp://a.b/c\\td\\\\e\\rf\tout/http+__a.b_c\\td#e\\rf.jpg\tnot-responding");
    // The failure reason is still set, yet the last field turns to error: an error goes before a
    // reason. The cleared file leaves an empty third field, so the tabs keep their places.
    end.error = QStringLiteral("Stream write error");
    end.file.clear();
    EXPECT_EQ(ReportLine(end), "12\thttp://a.b/c\\td\\\\e\\rf\t\terror");

    const struct {
        char16_t character;
        const char* written;
    } breaks[] = {{u'\n', "\\n"},        {u'\v', "\\u000b"},   {u'\f', "\\u000c"},
                  {u'\x1c', "\\u001c"},  {u'\x1e', "\\u001e"}, {u'\0', "\\u0000"},
                  {u'\x7f', "\\u007f"},  {u'\x85', "\\u0085"}, {u'\u2028', "\\u2028"},
                  {u'\u2029', "\\u2029"}};
    for (const auto& lineBreak : breaks) {
        AddressEnd odd;
        odd.number = 1;
        // Text follows the character, with a space and a letter beyond ASCII, to show that neither
        // is escaped and that the line goes on.
        odd.address =
            QStringLiteral("http://a.b/x") + QChar(lineBreak.character) + QStringLiteral("y ş");
        // With no failure, error or unfinished mark set, the last field is ok, even with an empty
        // file name.
        EXPECT_EQ(ReportLine(odd), QStringLiteral("1\thttp://a.b/x%1y ş\t\tok")
                                       .arg(QString::fromLatin1(lineBreak.written)))
            << int(lineBreak.character);
    }
    AddressEnd unfinished;
    unfinished.number = 3;
    unfinished.address = QStringLiteral("http://a.b/");
    unfinished.unfinished = true;
    EXPECT_EQ(ReportLine(unfinished), "3\thttp://a.b/\t\tunfinished");
}

} // namespace
