#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What was seen of one address of the corpus.
struct PageResult {
    int Number = 0;
    QString Kind; // static, search (drawn by script from a search), app (an application)
    QString Address;
    bool Reported = false;    // the (0, 0) event came within the limit
    double ReportSeconds = 0; // from Navigate to the (0, 0) event
    // From Navigate to the last change seen on the screen (the report itself
    // when nothing changed after it).
    double FinalSeconds = 0;
    long long ReportDiffPixels = 0; // the picture at the report against the reference
    long long RunDiffPixels = 0;    // the picture as the run takes it (after its pauses)
    bool RightAtReport = false;
    bool RightAsRunTakes = false;
    bool ReferenceSettled = false; // unchanged for the quiet time (else the limit was reached)
    QStringList OutsideRequests;
    QString Activity; // what the page still did after the reference

    bool ScriptDrawn() const { return Kind != "static"; }
};

bool WriteResultsCsv(const QString& path, const std::vector<PageResult>& results);

// The totals: pages right, and the report times of static and script-drawn
// pages, with the pages that were wrong.
void PrintSummary(const QString& label, const std::vector<PageResult>& results);
