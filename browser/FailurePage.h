#pragma once

#include <QString>
#include <QUrl>

// Why an address ended in the program's own page instead of a page of its own.
enum class FailureReason {
    Unreachable, // no answer came from the address in time
    NotAPage,    // the address is a file, an empty answer, another program's
    NoAnswer,    // the page's script never yielded, or its renderer kept dying
};

// The program's own page saying that `address` could not be opened, and why.
// It must read at thumbnail size and not pass for a web page: large type on
// warning stripes.
QUrl FailurePage(const QString& address, FailureReason reason);
