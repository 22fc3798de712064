#pragma once

#include "browser/FailureReason.h"

#include <QString>
#include <QUrl>

// The program's own page saying that `address` could not be opened, and why.
// It must read at thumbnail size and not pass for a web page: large type on
// warning stripes.
QUrl FailurePage(const QString& address, FailureReason reason);
