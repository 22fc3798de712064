// Whole runs through the program's real windows: pages from a loopback server,
// loaded by the engine, captured, shrunk and written, with the time of each
// page split into its parts and the program's resources sampled as it goes.
//   bench_run [--pages N] [--mix bench|long] [--sample-every K]
//             [--times-csv FILE] [--resources-csv FILE] [--no-page-table]
#include "PageMix.h"
#include "PageTimes.h"
#include "ResourceSample.h"
#include "RunReport.h"

#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "common/ApplicationName.h"
#include "run/BatchRun.h"
#include "status/Unit2.h"
#include "tests/support/MessageBoxWatcher.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

namespace {

// The values here are repeated as text in ReadOptions, and the parser's defaults overwrite them; a
// changed default has to change there as well.
struct Options {
    int Pages = 20;
    QString Mix = "bench";
    int SampleEvery = 20;
    QString TimesCsv;
    QString ResourcesCsv;
    bool PageTable = true;
};

Options ReadOptions(const QApplication& application) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"pages", "Pages in the run.", "N", "20"},
                       {"mix", "Kinds of pages: bench or long.", "MIX", "bench"},
                       {"sample-every", "Sample resources every K pages.", "K", "20"},
                       {"times-csv", "Write each page's times here.", "FILE"},
                       {"resources-csv", "Write the resource samples here.", "FILE"},
                       {"no-page-table", "Print only the summaries."}});
    // Ends the program itself for the help option or an option it doesn't know.
    parser.process(application);
    Options options;
    // Text that is no number reads as 0, so "abc", "0" and "-5" all become 1. The run thus has a
    // first page to ask for, and the sampling interval below never divides by zero.
    options.Pages = std::max(1, parser.value("pages").toInt());
    options.Mix = parser.value("mix");
    options.SampleEvery = std::max(1, parser.value("sample-every").toInt());
    options.TimesCsv = parser.value("times-csv");
    options.ResourcesCsv = parser.value("resources-csv");
    options.PageTable = !parser.isSet("no-page-table");
    return options;
}

int JpegsIn(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList({"*.jpg"}, QDir::Files).size());
}

} // namespace

// Sets up server, pages and windows, starts the run with a click on the form's button, and follows
// it through the stage callback until it ends. Returns 2 for an unknown mix, 1 when the window
// isn't shown or the run falls short, and 0 otherwise.
int main(int argc, char** argv) {
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    LetEngineUseSoftwareGl();
    const Options options = ReadOptions(application);

    TestHttpServer server;
    PageMix mix(server, options.Mix);
    if (!mix.IsKnown()) {
        std::fprintf(stderr, "unknown mix '%s'\n", qPrintable(options.Mix));
        return 2;
    }
    const QStringList addresses = mix.Addresses(options.Pages);
    // The folder and the pictures in it are removed when main returns, so they have to be counted
    // before that.
    QTemporaryDir output;

    TForm2 form2;
    // Closing this window must not count towards Qt's quitting the application with its last
    // window.
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    TForm1 form1(form2);
    form1.Edit3->setText(output.path());
    form1.Memo1->setPlainText(addresses.join('\n'));
    form1.show();
    if (!QTest::qWaitForWindowExposed(&form1)) {
        std::fprintf(stderr, "the main window was never shown\n");
        return 1;
    }

    QElapsedTimer elapsed;
    PageClock clock;
    ResourceSampler sampler;
    std::vector<Checkpoint> checkpoints;
    // Hands over the full list each time, not just the new sample, so the CSV is brought up to
    // date while the run is still going.
    auto takeCheckpoint = [&](int pages) {
        checkpoints.push_back(
            {pages, elapsed.nsecsElapsed() / 1e9, JpegsIn(output.path()), sampler.Take()});
        WriteCheckpointCsv(options.ResourcesCsv, checkpoints);
    };
    int pagesDone = 0;
    form1.Run().OnStage = [&](const char* stage) {
        clock.StageReached(stage);
        // The clock hears of each stage, but only "done" finishes a page and moves the counter.
        if (std::strcmp(stage, "done") != 0) {
            return;
        }
        ++pagesDone;
        // With 50 pages and a sample every 20, checkpoints come at 0, 20, 40 and 50; the last page
        // gets one even when it doesn't fall on the interval.
        if (pagesDone % options.SampleEvery == 0 || pagesDone == options.Pages) {
            takeCheckpoint(pagesDone);
            std::fprintf(stderr, "%d/%d pages\n", pagesDone, options.Pages);
        }
        // The next address is asked for as soon as this returns.
        if (pagesDone < options.Pages) {
            // Kinds are numbered from 0, so after three finished pages index 3 is the fourth page,
            // the next one.
            clock.PageRequested(mix.KindAt(pagesDone));
        }
    };

    MessageBoxWatcher messages;
    // The timer must run before the first checkpoint, which reads it. The first page is announced
    // to the clock by hand before the click, because the callback announces only the pages after
    // it.
    elapsed.start();
    takeCheckpoint(0);
    clock.PageRequested(mix.KindAt(0));
    form1.Button1->click();
    // The run counts as ended once a message has appeared and the second window is hidden. The
    // limit is one minute a page: 20 pages give 1,200,000 ms, or 20 minutes.
    const bool ended = WaitUntil([&] { return !messages.Texts.isEmpty() && !form2.isVisible(); },
                                 options.Pages * 60000);

    const int jpegs = JpegsIn(output.path());
    if (options.PageTable) {
        PrintPageTable(clock.Pages());
        std::printf("\n");
    }
    PrintKindSummary(clock.Pages());
    std::printf("\n");
    PrintCheckpoints(checkpoints);
    std::printf("\nJPEGs written: %d of %d; run %s: %s\n", jpegs, options.Pages,
                ended ? "ended" : "DID NOT END",
                messages.Texts.isEmpty() ? "no message" : qPrintable(messages.Texts.join(" / ")));
    const bool written = WritePageCsv(options.TimesCsv, clock.Pages());
    // Success needs all three: the run ended, the page CSV call succeeded, and there are exactly
    // as many JPEGs as pages.
    return ended && written && jpegs == options.Pages ? 0 : 1;
}
