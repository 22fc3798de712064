#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application's standard error box: a critical message box titled with the
// application's name, showing one error's message.
void ShowErrorBox(const QString& message);

// A modal message box of the program with an OK button, titled with the
// application's name.
void ShowMessageBox(const QString& message);

// Where the program's boxes go when nobody is at the screen to answer them (a
// run from the command line that ends by itself): once set, every box's
// message is handed to `outlet` and no box is shown; the program goes on as
// after OK. An empty outlet shows the boxes again.
void SendBoxesTo(std::function<void(const QString& message)> outlet);

// Runs one entry point of the program (a click, a tick, a close, a browser
// event) so that no exception crosses back into Qt or the engine: an error is
// shown in the standard error box and the handler ends there.
void RunGuarded(const std::function<void()>& handler);
