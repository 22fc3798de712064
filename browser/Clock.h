#pragma once

#include <QtGlobal>
#include <chrono>

// The browser's one clock, in milliseconds: it only goes forward, whatever
// the system's date does meanwhile (a clock step would otherwise hold a page
// to its minute, or give up every request at once).
inline qint64 NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
