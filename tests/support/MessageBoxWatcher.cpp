/*
 * Answers message boxes from a repeating timer, so that a test can go on while a modal box runs
 * its own event loop. Each tick looks for a visible box; `current_` and `seenAt_` carry the wait
 * for the hold time from one tick to the next.
 */
#include "MessageBoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

MessageBoxWatcher::MessageBoxWatcher(int holdMs) : holdMs_(holdMs) {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxWatcher::Look);
    timer_.start(50);
}

void MessageBoxWatcher::Look() {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<QMessageBox*>(widget);
            candidate && candidate->isVisible()) {
            box = candidate;
        }
    }
    if (box == nullptr) {
        current_ = nullptr;
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (box != current_) {
        current_ = box;
        seenAt_ = now;
        Titles << box->windowTitle();
        Texts << box->text();
    }
    if (now - seenAt_ < holdMs_) {
        return;
    }
    if (BeforeAnswer) {
        BeforeAnswer(*box);
    }
    // Forgotten before the click, so that the next box counts as new even if it is created at the
    // same address.
    current_ = nullptr;
    QAbstractButton* button = box->defaultButton();
    if (button == nullptr && !box->buttons().isEmpty()) {
        button = box->buttons().first();
    }
    if (button != nullptr) {
        button->click();
    } else {
        box->reject();
    }
}
