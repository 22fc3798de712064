// Loads each address of a corpus in the program's own browser, inside its
// maximised main window, and compares the picture at the moment the browser
// reports the page loaded (the (0, 0) progress event the run waits for) with
// the page once it has had time to finish drawing (or, for a page that never
// stops moving, with the pictures it stood still on meanwhile).
//   bench_corpus --addresses FILE --out FOLDER [--label NAME] [--tolerance PIXELS]
//                [--quiet-ms MS] [--reference-limit-ms MS]
// FILE holds one "KIND ADDRESS" a line (KIND: static, search, app, plain or
// pattern; # starts a comment). FOLDER receives results.csv (with the time
// of the report, and of the end of the page's load, from Navigate) and, for
// page N, N-report.png, N-reference.png and, where it differs from the first,
// N-run.png, and requests.csv: every request each page made, with its time
// since Navigate.
#include "CorpusReport.h"
#include "PageActivity.h"
#include "PictureDifference.h"
#include "RequestLog.h"
#include "bench/corpus/WaitFor.h"

#include "app/Unit1.h"
#include "browser/EngineSetup.h"
#include "browser/TWebBrowser.h"
#include "common/ApplicationName.h"
#include "common/MainTabs.h"
#include "common/SettleUI.h"
#include "imaging/WindowCapture.h"
#include "status/Unit2.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>
#include <cstdio>

namespace {

// A page is right when at most this many pixels differ from the reference: a
// text caret (1-2 x 15-20 pixels) blinking, or a small busy sign turning, stays
// well under it, while one drawn line of text (some 100 x 12 pixels, half of
// them changed) or a result row is far over it.
constexpr long long DefaultTolerancePixels = 400;
// The reference is taken once the screen has not changed for this long, or
// this long after the report at most.
constexpr int DefaultQuietMs = 3000;
constexpr int DefaultReferenceLimitMs = 12000;
// How long the page's activity is watched after the reference (0: not at all).
constexpr int DefaultActivityMs = 2000;
// How often the screen is read while the reference is awaited.
constexpr int PollMs = 250;
// How long an address may take to be reported: the browser's own page limit
// with a margin for its checks and its error page.
constexpr int ReportLimitMs = TWebBrowser::PageTimeLimitMs + 15000;

struct CorpusPage {
    QString Kind;
    QString Address;
};

struct Options {
    QString Addresses;
    QString Out;
    QString Label = "corpus";
    long long Tolerance = DefaultTolerancePixels;
    int QuietMs = DefaultQuietMs;
    int ReferenceLimitMs = DefaultReferenceLimitMs;
    int ActivityMs = DefaultActivityMs;
};

Options ReadOptions(const QApplication& application) {
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"addresses", "Addresses to load: KIND ADDRESS a line.", "FILE"},
                       {"out", "Folder for results.csv and the pictures.", "FOLDER"},
                       {"label", "Name of this measurement in the summary.", "NAME", "corpus"},
                       {"tolerance", "Pixels that may differ in a right picture.", "PIXELS",
                        QString::number(DefaultTolerancePixels)},
                       {"quiet-ms", "The reference is taken once the screen is still this long.",
                        "MS", QString::number(DefaultQuietMs)},
                       {"reference-limit-ms", "... or this long after the report.", "MS",
                        QString::number(DefaultReferenceLimitMs)},
                       {"activity-ms", "Then watch what the page still does this long (0: not).",
                        "MS", QString::number(DefaultActivityMs)}});
    parser.process(application);
    Options options;
    options.Addresses = parser.value("addresses");
    options.Out = parser.value("out");
    options.Label = parser.value("label");
    options.Tolerance = parser.value("tolerance").toLongLong();
    options.QuietMs = parser.value("quiet-ms").toInt();
    options.ReferenceLimitMs = parser.value("reference-limit-ms").toInt();
    options.ActivityMs = parser.value("activity-ms").toInt();
    return options;
}

std::vector<CorpusPage> ReadAddresses(const QString& path) {
    std::vector<CorpusPage> pages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return pages;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const qsizetype space = line.indexOf(' ');
        if (space > 0) {
            pages.push_back({line.left(space), line.mid(space + 1).trimmed()});
        }
    }
    return pages;
}

void Pause(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    WaitFor([&] { return deadline.hasExpired(); }, milliseconds + 100);
}

// Shows the main window on the browser's tab, then maximises it as a run does
// (once shown), and waits until the window manager has given it its size.
bool ShowMaximised(TForm1& form1) {
    form1.PageControl1->setCurrentIndex(BrowserTab);
    form1.show();
    if (!WaitFor(
            [&] { return form1.windowHandle() != nullptr && form1.windowHandle()->isExposed(); },
            10000)) {
        return false;
    }
    const QSize shown = form1.size();
    form1.setWindowState(form1.windowState() | Qt::WindowMaximized);
    // Bounded: without a window manager the size may never change.
    WaitFor([&] { return form1.size() != shown; }, 5000);
    QSize size = form1.size();
    QElapsedTimer still;
    still.start();
    WaitFor(
        [&] {
            if (form1.size() != size) {
                size = form1.size();
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        5000);
    return true;
}

// The fewest pixels by which `picture` differs from one of `stills` (-1: there
// is none of its size).
long long FewestDiffering(const Bitmap& picture, const std::vector<Bitmap>& stills) {
    long long fewest = -1;
    for (const Bitmap& still : stills) {
        const PictureDifference difference = CompareBitmaps(picture, still);
        if (!difference.SizeDiffers && (fewest < 0 || difference.Pixels < fewest)) {
            fewest = difference.Pixels;
        }
    }
    return fewest;
}

bool SavePicture(const Bitmap& picture, const QString& path) {
    return picture.ToImage().save(path, "PNG");
}

class CorpusMeasure {
public:
    CorpusMeasure(TWebBrowser& browser, RequestLog& requests, QTextStream& requestsCsv,
                  const Options& options)
        : browser_(browser), view_(browser.findChild<QWebEngineView*>()), requests_(requests),
          requestsCsv_(requestsCsv), options_(options) {
        requestsCsv_ << "number,seconds,resource_type,outside,address\n";
        // The end of the main document's load, to tell the time the page
        // took to load from the time it was then waited for.
        if (view_ != nullptr) {
            QObject::connect(view_->page(), &QWebEnginePage::loadFinished, &connections_,
                             [this](bool ok) {
                                 if (waiting_ && (ok || !loadOk_)) {
                                     loadSeconds_ = clock_.nsecsElapsed() / 1e9;
                                     loadOk_ = ok;
                                 }
                             });
        }
        browser_.OnProgressChange = [this](int progress, int progressMax) {
            if (waiting_ && progress == 0 && progressMax == 0 &&
                browser_.ReadyState() == BrowserControl::ReadyStateComplete) {
                // The picture the run would take now, read at once.
                reportSeconds_ = clock_.nsecsElapsed() / 1e9;
                CaptureWindow(browser_.Window(), atReport_);
                waiting_ = false;
            }
        };
    }

    PageResult Measure(int number, const CorpusPage& page) {
        PageResult result;
        result.Number = number;
        result.Kind = page.Kind;
        result.Address = page.Address;
        requests_.Restart();
        atReport_ = Bitmap();
        loadSeconds_ = -1;
        loadOk_ = false;
        waiting_ = true;
        clock_.start();
        browser_.Navigate(page.Address);
        result.Reported = WaitFor([this] { return !waiting_; }, ReportLimitMs);
        waiting_ = false;
        if (!result.Reported) {
            Finish(result);
            return result;
        }
        result.ReportSeconds = reportSeconds_;
        result.LoadSeconds = loadSeconds_;

        // The run pauses three times (its standard pause) between the event
        // and reading the screen.
        SettleUI();
        SettleUI();
        SettleUI();
        Bitmap asRunTakes;
        CaptureWindow(browser_.Window(), asRunTakes);

        // The pictures the screen stood still on (the same at two readings
        // in a row) while the reference was awaited, for a page that never
        // stays still for the quiet time.
        std::vector<Bitmap> stills;
        Bitmap reference = asRunTakes;
        double lastChange = CompareBitmaps(atReport_, asRunTakes).IsNearlySame(options_.Tolerance)
                                ? reportSeconds_
                                : clock_.nsecsElapsed() / 1e9;
        double stillSince = clock_.nsecsElapsed() / 1e9;
        const double limit = reportSeconds_ + options_.ReferenceLimitMs / 1000.0;
        while (true) {
            const double now = clock_.nsecsElapsed() / 1e9;
            if (now - stillSince >= options_.QuietMs / 1000.0) {
                result.ReferenceSettled = true;
                break;
            }
            if (now >= limit) {
                break;
            }
            Pause(PollMs);
            Bitmap current;
            CaptureWindow(browser_.Window(), current);
            if (!CompareBitmaps(reference, current).IsNearlySame(options_.Tolerance)) {
                lastChange = clock_.nsecsElapsed() / 1e9;
                stillSince = lastChange;
            } else if (stills.empty() ||
                       !CompareBitmaps(stills.back(), current).IsNearlySame(options_.Tolerance)) {
                stills.push_back(current);
            }
            reference = std::move(current);
        }
        result.FinalSeconds = lastChange;
        result.ReportDiffPixels = CompareBitmaps(atReport_, reference).Pixels;
        result.RunDiffPixels = CompareBitmaps(asRunTakes, reference).Pixels;
        // A page that never stays still (a carousel, a live chart) has no one
        // final picture: a picture of it is right when the page stood still on
        // it while it was watched, and wrong when it was taken between two
        // such (halfway through a slide) or before the first.
        if (!result.ReferenceSettled) {
            result.ReportStillDiffPixels = FewestDiffering(atReport_, stills);
            result.RunStillDiffPixels = FewestDiffering(asRunTakes, stills);
        }
        const auto right = [this](const Bitmap& picture, const Bitmap& last, long long stillDiff) {
            return CompareBitmaps(picture, last).IsNearlySame(options_.Tolerance) ||
                   (stillDiff >= 0 && stillDiff <= options_.Tolerance);
        };
        result.RightAtReport = right(atReport_, reference, result.ReportStillDiffPixels);
        result.RightAsRunTakes = right(asRunTakes, reference, result.RunStillDiffPixels);
        if (options_.ActivityMs > 0 && view_ != nullptr) {
            result.Activity = ReadPageActivity(*view_->page(), options_.ActivityMs);
        }
        Finish(result);

        const QString stem =
            QDir(options_.Out).filePath(QString("%1").arg(number, 2, 10, QChar('0')));
        SavePicture(atReport_, stem + "-report.png");
        SavePicture(reference, stem + "-reference.png");
        if (!CompareBitmaps(atReport_, asRunTakes).IsNearlySame(options_.Tolerance)) {
            SavePicture(asRunTakes, stem + "-run.png");
        }
        return result;
    }

private:
    // Every request of the page, up to the reference, into requests.csv.
    void Finish(PageResult& result) {
        result.OutsideRequests = requests_.OutsideAddresses();
        for (const RequestLog::Request& request : requests_.Requests()) {
            requestsCsv_ << result.Number << ',' << QString::number(request.Seconds, 'f', 3) << ','
                         << request.Type << ',' << int(request.Outside) << ",\""
                         << QString(request.Address).replace('"', "\"\"") << "\"\n";
        }
        requestsCsv_.flush();
    }

    TWebBrowser& browser_;
    // Found by type, so that the measurement does not depend on the
    // browser's accessors.
    QWebEngineView* view_;
    RequestLog& requests_;
    QTextStream& requestsCsv_;
    const Options& options_;
    QElapsedTimer clock_;
    bool waiting_ = false;
    double reportSeconds_ = 0;
    // The last end of a load before the report (one that succeeded, if
    // any); -1 for none.
    double loadSeconds_ = -1;
    bool loadOk_ = false;
    QObject connections_; // ends the connection to the page with the measurement
    Bitmap atReport_;
};

} // namespace

int main(int argc, char** argv) {
    PrepareBrowserEngine();
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationName);
    LetEngineUseSoftwareGl();
    const Options options = ReadOptions(application);
    const std::vector<CorpusPage> pages = ReadAddresses(options.Addresses);
    if (pages.empty() || options.Out.isEmpty() || !QDir().mkpath(options.Out)) {
        std::fprintf(stderr, "give --addresses FILE (KIND ADDRESS a line) and --out FOLDER\n");
        return 2;
    }

    TForm2 form2;
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    TForm1 form1(form2);
    if (!ShowMaximised(form1)) {
        std::fprintf(stderr, "the main window was never shown\n");
        return 1;
    }
    TWebBrowser& browser = *form1.WebBrowser1;
    std::printf("browser area %d x %d\n", browser.Window().width(), browser.Window().height());
    auto* view = browser.findChild<QWebEngineView*>();
    RequestLog requests;
    if (view != nullptr) {
        view->page()->profile()->setUrlRequestInterceptor(&requests);
    }
    QFile requestsFile(QDir(options.Out).filePath("requests.csv"));
    if (!requestsFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(requestsFile.fileName()));
        return 1;
    }
    QTextStream requestsCsv(&requestsFile);

    CorpusMeasure measure(browser, requests, requestsCsv, options);
    std::vector<PageResult> results;
    for (const CorpusPage& page : pages) {
        results.push_back(measure.Measure(static_cast<int>(results.size()) + 1, page));
        const PageResult& r = results.back();
        std::printf("%2d %-7s %s load %.2f s report %.2f s final %.2f s diff %lld px%s  %s\n",
                    r.Number, qPrintable(r.Kind), r.RightAtReport ? "right" : "WRONG",
                    r.LoadSeconds, r.ReportSeconds, r.FinalSeconds, r.ReportDiffPixels,
                    r.Reported ? "" : " NOT REPORTED", qPrintable(r.Address));
        if (!r.Activity.isEmpty()) {
            std::printf("   then: %s\n", qPrintable(r.Activity));
        }
        std::fflush(stdout);
        WriteResultsCsv(QDir(options.Out).filePath("results.csv"), results);
    }
    if (view != nullptr) {
        view->page()->profile()->setUrlRequestInterceptor(nullptr);
    }
    PrintSummary(options.Label, results);
    return 0;
}
