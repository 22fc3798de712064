/*
 * Turns page times and resource checkpoints into Markdown tables on standard output and into CSV
 * files. Page times arrive in seconds and pass through Ms on their way out. The page table and the
 * summary by kind share PrintHeader and PrintRow; the summary first adds its pages up with Add and
 * lets PrintRow divide by their number. The CSV writers build the whole text in memory before
 * WriteFile opens the file, and they count an empty path as success.
 */
#include "RunReport.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <map>

namespace {

double Ms(double seconds) {
    return seconds * 1000.0;
}

// `times` is one page or a sum over `count` pages. The percentage is a ratio of sums and is not
// divided: two pages with 4 s in total and 0.1 s of overhead print 2000 ms, 50.0 ms and 2.50 %. A
// zero total prints 0 %. The columns must stay in the order PrintHeader names them.
void PrintRow(const char* label, const PageTimes& times, double count) {
    std::printf("| %s | %.0f | %.0f | %.0f | %.1f | %.1f | %.1f | %.1f | %.1f | %.2f %% |\n", label,
                Ms(times.Total) / count, Ms(times.Load) / count, Ms(times.Pauses) / count,
                Ms(times.Capture) / count, Ms(times.Shrink) / count, Ms(times.Bmp) / count,
                Ms(times.Jpeg) / count, Ms(times.Overhead()) / count,
                times.Total > 0 ? 100.0 * times.Overhead() / times.Total : 0.0);
}

void PrintHeader(const char* first) {
    std::printf("| %s | total ms | load ms | pauses ms | capture ms | shrink ms | bmp ms | jpeg ms "
                "| overhead ms | overhead |\n",
                first);
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
}

// Kind is left alone, since a sum may span several kinds. A new time field in PageTimes has to be
// added here too, or the means will show it as 0.
void Add(PageTimes& sum, const PageTimes& page) {
    sum.Total += page.Total;
    sum.Load += page.Load;
    sum.Pauses += page.Pauses;
    sum.Capture += page.Capture;
    sum.Shrink += page.Shrink;
    sum.Bmp += page.Bmp;
    sum.Jpeg += page.Jpeg;
    sum.Rest += page.Rest;
}

bool WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(text.toUtf8()) < 0) {
        // Goes to standard error to keep the message out of the tables on standard output.
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

void PrintPageTable(const std::vector<PageTimes>& pages) {
    PrintHeader("page");
    for (std::size_t index = 0; index < pages.size(); ++index) {
        // The label needs a name of its own: PrintRow gets a pointer into its bytes.
        const QByteArray label =
            QByteArray::number(static_cast<int>(index + 1)) + " " + pages[index].Kind.toUtf8();
        PrintRow(label.constData(), pages[index], 1.0);
    }
}

void PrintKindSummary(const std::vector<PageTimes>& pages) {
    std::map<QString, std::pair<PageTimes, int>> byKind;
    PageTimes all;
    for (const PageTimes& page : pages) {
        // The first page of a kind creates its entry with zero times and a zero count. The map is
        // ordered by kind, so the rows come out sorted by name, not in the order the pages ran.
        Add(byKind[page.Kind].first, page);
        byKind[page.Kind].second += 1;
        Add(all, page);
    }
    PrintHeader("mean per page");
    for (const auto& [kind, sum] : byKind) {
        const QByteArray label = kind.toUtf8() + " (" + QByteArray::number(sum.second) + ")";
        PrintRow(label.constData(), sum.first, sum.second);
    }
    const QByteArray label = "all (" + QByteArray::number(static_cast<int>(pages.size())) + ")";
    // With no pages the divisor is 1, so the row shows zeros instead of the result of 0 / 0.
    PrintRow(label.constData(), all, pages.empty() ? 1.0 : static_cast<double>(pages.size()));
}

void PrintCheckpoints(const std::vector<Checkpoint>& checkpoints) {
    std::printf("| pages | elapsed s | JPEGs | RSS MB | peak RSS MB | engine RSS MB | engine procs "
                "| fds | X clients | X resources | X pixmaps KB |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const Checkpoint& point : checkpoints) {
        const ResourceSample& s = point.Sample;
        // Memory of the processes is turned from kB into MB here, 2560 kB printing as 2.5; the
        // pixmap figure stays in KB, as its heading says.
        std::printf("| %d | %.0f | %d | %.1f | %.1f | %.1f | %d | %d | %d | %ld | %ld |\n",
                    point.Pages, point.Seconds, point.Jpegs, s.RssKb / 1024.0, s.PeakRssKb / 1024.0,
                    s.EngineRssKb / 1024.0, s.EngineProcesses, s.OpenFiles, s.XClients,
                    s.XResources, s.XPixmapKb);
    }
}

bool WritePageCsv(const QString& path, const std::vector<PageTimes>& pages) {
    if (path.isEmpty()) {
        return true;
    }
    QString text = "page,kind,total_ms,load_ms,pauses_ms,capture_ms,shrink_ms,bmp_ms,jpeg_ms,"
                   "rest_ms,overhead_ms\n";
    QTextStream out(&text);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const PageTimes& p = pages[index];
        // The stream's default format keeps six significant digits, so 1234.5678 ms is written as
        // 1234.57.
        out << index + 1 << ',' << p.Kind << ',' << Ms(p.Total) << ',' << Ms(p.Load) << ','
            << Ms(p.Pauses) << ',' << Ms(p.Capture) << ',' << Ms(p.Shrink) << ',' << Ms(p.Bmp)
            << ',' << Ms(p.Jpeg) << ',' << Ms(p.Rest) << ',' << Ms(p.Overhead()) << '\n';
    }
    // The stream buffers what it is given; without the flush, `text` could lack the last rows when
    // it is written.
    out.flush();
    return WriteFile(path, text);
}

bool WriteCheckpointCsv(const QString& path, const std::vector<Checkpoint>& checkpoints) {
    if (path.isEmpty()) {
        return true;
    }
    QString text = "pages,elapsed_s,jpegs,rss_kb,peak_rss_kb,engine_rss_kb,engine_processes,"
                   "open_fds,x_clients,x_resources,x_pixmap_kb\n";
    QTextStream out(&text);
    for (const Checkpoint& point : checkpoints) {
        const ResourceSample& s = point.Sample;
        // Fixed notation with one decimal, 12.34 becoming 12.3, where the printed table rounds to
        // whole seconds. Memory stays in kB here, unlike in that table.
        out << point.Pages << ',' << QString::number(point.Seconds, 'f', 1) << ',' << point.Jpegs
            << ',' << s.RssKb << ',' << s.PeakRssKb << ',' << s.EngineRssKb << ','
            << s.EngineProcesses << ',' << s.OpenFiles << ',' << s.XClients << ',' << s.XResources
            << ',' << s.XPixmapKb << '\n';
    }
    out.flush();
    return WriteFile(path, text);
}
