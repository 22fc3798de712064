#pragma once

#include <QString>

// The browser engine the pages are drawn with, as the user is told it:
// "Qt WebEngine 6.4.2 (Chromium 102.0.5005.177)". The Chromium version says
// which web features a page finds. Needs no application object and does not
// start the engine.
QString EngineVersion();
