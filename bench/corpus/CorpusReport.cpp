/*
 * Turns the measured results of the corpus pages into a CSV file and a summary on standard output.
 * Both start from the same list of results and change nothing in it. The CSV holds one row for
 * each result, whether reported or not. The summary counts right and reported pages by group, then
 * gives medians and maxima of the times by kind, and ends with the pages that need a look. Times
 * of unreported pages stay out of those medians, since they have no report to measure from.
 */
#include "CorpusReport.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
// Doubles the quotes inside and puts one at each end, so a comma or quote in an address can't
// split the CSV field: a"b becomes "a""b".
QString Quoted(QString text) {
    return '"' + text.replace('"', "\"\"") + '"';
}

struct Spread {
    int Count = 0;
    double Median = 0;
    double Max = 0;
};

// Takes the list by value because it sorts it; the caller's order stays as it was. An empty list
// gives zeros, which also keeps back() and the index below from reading nothing.
Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    spread.Count = static_cast<int>(values.size());
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // With four values 1, 2, 4, 10 middle is 2, so the median is (2 + 4) / 2 = 3; with three
    // values 1, 2, 4 middle is 1 and the median is 2.
    spread.Median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    spread.Max = values.back();
    return spread;
}

template <typename Which>
void PrintTimes(const char* what, const std::vector<PageResult>& results, Which which) {
    std::vector<double> report;
    std::vector<double> final;
    std::vector<double> afterLoad;
    for (const PageResult& result : results) {
        if (result.Reported && which(result)) {
            report.push_back(result.ReportSeconds);
            final.push_back(result.FinalSeconds);
            // A negative load time means no load end was seen, so afterLoad can be shorter than
            // the other two lists. A report at 2.5 s after a load end at 1.0 s adds 1.5; one that
            // came before the load end adds a negative number.
            if (result.LoadSeconds >= 0) {
                afterLoad.push_back(result.ReportSeconds - result.LoadSeconds);
            }
        }
    }
    // A kind without a reported page prints no line at all. Past this point only afterLoad can
    // still be empty, and its median and maximum then print as 0.00.
    if (report.empty()) {
        return;
    }
    const Spread r = SpreadOf(report);
    const Spread f = SpreadOf(final);
    const Spread l = SpreadOf(afterLoad);
    std::printf("%-13s %2d pages  report s: median %.2f max %.2f   load to report s: median %.2f "
                "max %.2f   final picture s: median %.2f max %.2f\n",
                what, r.Count, r.Median, r.Max, l.Median, l.Max, f.Median, f.Max);
}

template <typename Which> int Count(const std::vector<PageResult>& results, Which which) {
    return static_cast<int>(std::count_if(results.begin(), results.end(), which));
}
} // namespace

// Replaces whatever the file held. Returns false when the file can't be opened or an error shows
// after writing.
bool WriteResultsCsv(const QString& path, const std::vector<PageResult>& results) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&file);
    // The names stand in the same order as the fields written in the loop; a new column has to go
    // into both at the same place.
    out << "number,kind,address,reported,report_s,load_s,final_s,report_diff_px,run_diff_px,"
           "right_at_report,right_as_run_takes,reference_settled,outside_requests,activity,"
           "report_still_diff_px,run_still_diff_px\n";
    for (const PageResult& r : results) {
        // Flags are written as 0 or 1 and times with three decimals, so a page without a load end
        // shows -1.000 as its load time.
        out << r.Number << ',' << r.Kind << ',' << Quoted(r.Address) << ',' << int(r.Reported)
            << ',' << QString::number(r.ReportSeconds, 'f', 3) << ','
            << QString::number(r.LoadSeconds, 'f', 3) << ','
            << QString::number(r.FinalSeconds, 'f', 3) << ',' << r.ReportDiffPixels << ','
            << r.RunDiffPixels << ',' << int(r.RightAtReport) << ',' << int(r.RightAsRunTakes)
            << ',' << int(r.ReferenceSettled) << ',' << Quoted(r.OutsideRequests.join(' ')) << ','
            << Quoted(r.Activity) << ',' << r.ReportStillDiffPixels << ',' << r.RunStillDiffPixels
            << '\n';
    }
    // Pushes the text still held by the stream to the file first; otherwise a failed write might
    // not yet show in file.error().
    out.flush();
    return file.error() == QFileDevice::NoError;
}

void PrintSummary(const QString& label, const std::vector<PageResult>& results) {
    std::printf("\n== %s: %d pages ==\n", qPrintable(label), static_cast<int>(results.size()));
    for (const bool real : {true, false}) {
        // Builds the test that Count needs from a pointer to one of the flags. With nullptr it
        // takes every page of the group, which gives the total the other counts are set against.
        const auto of = [real](bool PageResult::*flag) {
            return [real, flag](const PageResult& r) {
                return r.RealPage() == real && (flag == nullptr || r.*flag);
            };
        };
        const int total = Count(results, of(nullptr));
        if (total == 0) {
            continue;
        }
        const char* what = real ? "real pages" : "pattern server";
        std::printf("%-14s right at the report:        %d / %d\n", what,
                    Count(results, of(&PageResult::RightAtReport)), total);
        std::printf("%-14s right as the run takes it:  %d / %d\n", what,
                    Count(results, of(&PageResult::RightAsRunTakes)), total);
        std::printf("%-14s reported within the limit:  %d / %d\n", what,
                    Count(results, of(&PageResult::Reported)), total);
    }
    PrintTimes("static", results, [](const PageResult& r) { return r.Kind == "static"; });
    // Takes the real pages that are not static, so search and app pages share one line.
    PrintTimes("script-drawn", results,
               [](const PageResult& r) { return r.RealPage() && r.Kind != "static"; });
    PrintTimes("plain", results, [](const PageResult& r) { return r.Kind == "plain"; });
    PrintTimes("pattern", results, [](const PageResult& r) { return r.Kind == "pattern"; });
    PrintTimes("library", results, [](const PageResult& r) { return r.Kind == "library"; });
    for (const PageResult& r : results) {
        // One wrong picture is enough to list the page; the two pixel counts, at the report and as
        // the run takes it, tell which one was off.
        if (!r.RightAtReport || !r.RightAsRunTakes) {
            std::printf("  wrong %2d %-6s report %.2f s final %.2f s diff %lld/%lld px  %s\n",
                        r.Number, qPrintable(r.Kind), r.ReportSeconds, r.FinalSeconds,
                        r.ReportDiffPixels, r.RunDiffPixels, qPrintable(r.Address));
        }
        if (!r.OutsideRequests.isEmpty()) {
            std::printf("  outside %2d asked for %s\n", r.Number,
                        qPrintable(r.OutsideRequests.join(' ')));
        }
    }
}
