#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QMessageBox;

// Watches for the program's message boxes while a test runs: records each
// box's title and text and presses its default button, after `holdMs` if the
// test wants to see the box stay open for a while.
class MessageBoxWatcher : public QObject {
    Q_OBJECT
public:
    explicit MessageBoxWatcher(int holdMs = 0);

    void SetHoldMs(int holdMs) { holdMs_ = holdMs; }

    QStringList Texts;
    QStringList Titles;
    // Called (once per box) while the box is still open, just before it is answered.
    std::function<void(QMessageBox&)> BeforeAnswer;

private:
    void Look();

    QTimer timer_;
    int holdMs_;
    QMessageBox* current_ = nullptr;
    qint64 seenAt_ = 0;
};
