#pragma once

// The program itself, started as a script starts it: the real binary with the
// test's environment (its X server; as root, the engine's sandbox off, as for
// every test), its exit status, its report on standard output and its
// messages on standard error.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

QByteArray SolidPage(const char* colour);

struct Finished {
    int status = -1; // -1 when a signal ended the program
    QStringList out; // the lines of standard output
    QString err;
};

class Program {
public:
    // `launcher` (such as {"nohup"}) starts the program in its place.
    explicit Program(
        const QStringList& arguments, const QString& workingFolder = {},
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        const QStringList& launcher = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Terminate() { process_.terminate(); }
    void Signal(int signal);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

    void Input(const QByteArray& text);

    // The report lines written so far (the process keeps running meanwhile).
    QStringList LinesSoFar();

    std::optional<Finished> Wait(int limitMs);

private:
    QProcess process_;
    QByteArray out_;
};

// The program's own lines on standard error (the engine and the toolkit may
// add warnings of theirs).
QStringList ProgramMessages(const QString& err);

// Writes the list file `path` with `text`.
bool WriteList(const QString& path, const QString& text);
