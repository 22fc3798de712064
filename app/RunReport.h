#pragma once

#include "run/RunListener.h"

#include <QString>
#include <cstdio>

// The report of a run started from the command line: one tab-separated line
// per address on standard output as the address ends (its number, the
// address, the file written or nothing, one word for the result), written
// at once so that a pipe sees it while the run goes on; the errors, with the
// address they concern, on standard error. It gives the exit status, and
// ends the program when the run ends if asked to.
class RunReport : public RunListener {
public:
    struct Choices {
        bool boxesShown = true;    // someone is at the screen to answer the boxes
        bool quitWhenDone = false; // the program ends with the run
    };

    explicit RunReport(Choices choices, std::FILE* out = stdout, std::FILE* err = stderr);

    bool BoxesShown() const override { return choices_.boxesShown; }
    void AddressEnded(const AddressEnd& end) override;
    void RunEnded(RunEnding ending, const QString& message) override;

    // The exit status the last run gives (ExitStatus).
    int Status() const { return status_; }
    // Whether a run has ended (a run still going on when the program ends is
    // ended then, before the status is read).
    bool HasRunEnded() const { return runEnded_; }

private:
    void Write(std::FILE* stream, const QString& line) const;

    Choices choices_;
    std::FILE* out_;
    std::FILE* err_;
    bool someNotOwn_ = false; // an address ended with the failure page or an error
    bool runEnded_ = false;
    int status_ = 0;
};

// The report's line for an address, without its line break.
QString ReportLine(const AddressEnd& end);
