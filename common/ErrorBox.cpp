#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {
ErrorSink& ErrorSinkSlot() {
    static ErrorSink sink;
    return sink;
}
} // namespace

void ShowErrorBox(const QString& message) {
    if (ErrorSinkSlot()) {
        ErrorSinkSlot()(message);
        return;
    }
    // Titled with the application's name: a hidden top-level window of the
    // application carries that title from start-up, so the foreign-window
    // sweep finds it in its snapshot and leaves this box alone.
    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

ErrorSink SetErrorSink(ErrorSink sink) {
    return std::exchange(ErrorSinkSlot(), std::move(sink));
}
