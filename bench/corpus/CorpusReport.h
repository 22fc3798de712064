#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What was seen of one address of the corpus.
struct PageResult {
    int Number = 0;
    // static, search (drawn by script from a search), app (an application);
    // plain (a plain page) or pattern (a plain page with one pattern of a
    // page's own life), from the pattern server
    QString Kind;
    QString Address;
    bool Reported = false;    // the (0, 0) event came within the limit
    double ReportSeconds = 0; // from Navigate to the (0, 0) event
    double LoadSeconds = -1;  // from Navigate to the main document's last load end (-1: none)
    // From Navigate to the last change seen on the screen (the report itself
    // when nothing changed after it).
    double FinalSeconds = 0;
    long long ReportDiffPixels = 0; // the picture at the report against the reference
    long long RunDiffPixels = 0;    // the picture as the run takes it (after its pauses)
    // Where the reference never settled: the fewest pixels by which each differs
    // from a picture the page stood still on while watched (-1: settled, or
    // none).
    long long ReportStillDiffPixels = -1;
    long long RunStillDiffPixels = -1;
    // Nearly the same as the reference, or where it never settled, as a
    // picture the page stood still on.
    bool RightAtReport = false;
    bool RightAsRunTakes = false;
    bool ReferenceSettled = false; // unchanged for the quiet time (else the limit was reached)
    QStringList OutsideRequests;
    QString Activity; // what the page still did after the reference

    // The real pages of documentation sites and applications, against the
    // pages of the pattern server.
    bool RealPage() const { return Kind == "static" || Kind == "search" || Kind == "app"; }
};

bool WriteResultsCsv(const QString& path, const std::vector<PageResult>& results);

// The totals: real pages right, and the report times of static and
// script-drawn real pages; then the pattern server's plain and pattern pages
// apart; the pages that were wrong.
void PrintSummary(const QString& label, const std::vector<PageResult>& results);
