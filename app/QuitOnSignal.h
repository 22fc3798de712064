#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the program is asked to end (SIGINT from the
// terminal, SIGTERM from a service manager or `timeout`, SIGHUP when the
// terminal goes away), so that a run under way ends as it does when the main
// window is closed: its report and exit status say so, and no file of a
// page is left half written. A second such signal ends the program at once,
// whatever the event loop is doing. A signal that was ignored when the
// program started (SIGHUP under `nohup`) stays ignored.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // The signals do again what they did before: call once the event loop has
    // ended, so that nothing of the program's teardown outlasts a signal.
    void Release();

private:
    void SignalArrived();

    QSocketNotifier* notifier_ = nullptr;
};
