#pragma once

#include "browser/FailureReason.h"

#include <QString>
#include <optional>

// How an address of the list ended.
struct AddressEnd {
    int number = 0;  // 1-based, as the status window counts
    QString address; // the line of the list
    QString file;    // the JPEG written; empty when none was
    // The page taken was not the address's own (the program's page saying why).
    std::optional<FailureReason> failure;
    QString error; // the message of the error that ended it; empty when none did
    // The run ended before this address did: nothing was taken of it.
    bool unfinished = false;
};

// How a run ended.
enum class RunEnding {
    Completed,    // every address has ended
    Stopped,      // the status window was closed
    Abandoned,    // an error that concerns the whole run (a size, the folder, the disk),
                  // or the browser can load no more pages
    NotStarted,   // Start found nothing to do
    DisplayInUse, // another program's run holds the display
    WithProgram,  // the program ended while the run was going on, or before it began
};

// Told what becomes of a run besides what its windows show: each address as
// it ends, and the run's own end. A run started from the command line reports
// from here, and when nobody is at the screen no box of the run waits for a
// person: the listener has the message instead.
class RunListener {
public:
    virtual ~RunListener() = default;

    // False when the run's message and error boxes are not to be shown; the
    // run then goes on as after OK, and the "İşlem tamamlandı." box is left out.
    virtual bool BoxesShown() const = 0;

    // After its thumbnail has been written, or its error has been shown; for
    // a run that ends before its list, each address it did not finish, in
    // order, before RunEnded.
    virtual void AddressEnded(const AddressEnd& end) = 0;

    // After the last box of the run has been answered. `message` is the box's
    // text when the run did not start.
    virtual void RunEnded(RunEnding ending, const QString& message) = 0;
};
