#include "CorpusReport.h"

#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
QString Quoted(QString text) {
    return '"' + text.replace('"', "\"\"") + '"';
}

struct Spread {
    int Count = 0;
    double Median = 0;
    double Max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    spread.Count = static_cast<int>(values.size());
    if (values.empty()) {
        return spread;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    spread.Median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    spread.Max = values.back();
    return spread;
}

void PrintTimes(const char* what, const std::vector<PageResult>& results, bool scriptDrawn) {
    std::vector<double> report;
    std::vector<double> final;
    for (const PageResult& result : results) {
        if (result.Reported && result.ScriptDrawn() == scriptDrawn) {
            report.push_back(result.ReportSeconds);
            final.push_back(result.FinalSeconds);
        }
    }
    const Spread r = SpreadOf(report);
    const Spread f = SpreadOf(final);
    std::printf("%-13s %2d pages  report s: median %.2f max %.2f   final picture s: median %.2f "
                "max %.2f\n",
                what, r.Count, r.Median, r.Max, f.Median, f.Max);
}

int Count(const std::vector<PageResult>& results, bool PageResult::*flag) {
    return static_cast<int>(std::count_if(results.begin(), results.end(),
                                          [&](const PageResult& result) { return result.*flag; }));
}
} // namespace

bool WriteResultsCsv(const QString& path, const std::vector<PageResult>& results) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    QTextStream out(&file);
    out << "number,kind,address,reported,report_s,final_s,report_diff_px,run_diff_px,"
           "right_at_report,right_as_run_takes,reference_settled,outside_requests,activity\n";
    for (const PageResult& r : results) {
        out << r.Number << ',' << r.Kind << ',' << Quoted(r.Address) << ',' << int(r.Reported)
            << ',' << QString::number(r.ReportSeconds, 'f', 3) << ','
            << QString::number(r.FinalSeconds, 'f', 3) << ',' << r.ReportDiffPixels << ','
            << r.RunDiffPixels << ',' << int(r.RightAtReport) << ',' << int(r.RightAsRunTakes)
            << ',' << int(r.ReferenceSettled) << ',' << Quoted(r.OutsideRequests.join(' ')) << ','
            << Quoted(r.Activity) << '\n';
    }
    out.flush();
    return file.error() == QFileDevice::NoError;
}

void PrintSummary(const QString& label, const std::vector<PageResult>& results) {
    const int total = static_cast<int>(results.size());
    std::printf("\n== %s: %d pages ==\n", qPrintable(label), total);
    std::printf("right at the report:        %d / %d\n", Count(results, &PageResult::RightAtReport),
                total);
    std::printf("right as the run takes it:  %d / %d\n",
                Count(results, &PageResult::RightAsRunTakes), total);
    std::printf("reported within the limit:  %d / %d\n", Count(results, &PageResult::Reported),
                total);
    PrintTimes("static", results, false);
    PrintTimes("script-drawn", results, true);
    for (const PageResult& r : results) {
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
