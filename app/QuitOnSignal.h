#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the program is asked to end (SIGINT from the
// terminal, SIGTERM from a service manager or `timeout`, SIGHUP when the
// terminal goes away), so that a run under way ends as it does when the main
// window is closed: its report and exit status say so, and no file of a
// page is left half written. A second such signal ends the program at once.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    void SignalArrived();

    QSocketNotifier* notifier_ = nullptr;
};
