#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// What the command line asks of the program. Without options the program
// starts as the user knows it: nothing is filled in and nothing starts.
struct CommandLine {
    std::optional<QString> addresses; // the list's file, "-" for standard input
    std::optional<QString> folder;
    std::optional<QString> width;
    std::optional<QString> height;
    bool start = false;        // press "Başla" once the main window is shown
    bool quitWhenDone = false; // end the program when the run ends

    // A run that nobody watches: no box waits for a person.
    bool Unattended() const { return start && quitWhenDone; }
    // A run asked for from the command line, which reports on standard output.
    bool Reports() const { return start || quitWhenDone; }
};

// The command line ends the program before any window: the help, the
// version, or a bad option. The text goes to standard output when the status
// is 0, otherwise to standard error.
struct EarlyExit {
    QString text;
    int status = 0;

    // Writes the text and gives the status to end with.
    int Print() const;
};

// Reads the program's arguments (the first is the program's own name).
// Needs no application object and no display.
std::variant<CommandLine, EarlyExit> ParseCommandLine(const QStringList& arguments);

// The arguments of main() as texts.
QStringList ArgumentsOf(int argc, char** argv);
