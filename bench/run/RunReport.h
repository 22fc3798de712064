#pragma once

#include "PageTimes.h"
#include "ResourceSample.h"

#include <QString>
#include <vector>

// A resource sample taken once `Pages` pages were done.
struct Checkpoint {
    int Pages = 0;
    double Seconds = 0;
    int Jpegs = 0;
    ResourceSample Sample;
};

// Prints a run's figures as Markdown tables, and writes them as CSV.
void PrintPageTable(const std::vector<PageTimes>& pages);
void PrintKindSummary(const std::vector<PageTimes>& pages);
void PrintCheckpoints(const std::vector<Checkpoint>& checkpoints);

// Empty paths write nothing; a file that cannot be written is reported.
bool WritePageCsv(const QString& path, const std::vector<PageTimes>& pages);
bool WriteCheckpointCsv(const QString& path, const std::vector<Checkpoint>& checkpoints);
