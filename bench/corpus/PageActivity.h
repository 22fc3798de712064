#pragma once

#include <QString>

class QWebEnginePage;

// What a page is still doing once it has been measured, to tell why it was
// reported when it was: how many changes its document had in `watchMs`, its
// running animations (name and element), and how many requests it started
// then. Read from a script world of its own, which neither the page nor the
// browser's own scripts can see.
QString ReadPageActivity(QWebEnginePage& page, int watchMs);
