#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {
std::function<void(const QString&)>& BoxOutlet() {
    static std::function<void(const QString&)> outlet;
    return outlet;
}

void ShowProgramBox(QMessageBox::Icon icon, const QString& message) {
    if (BoxOutlet()) {
        BoxOutlet()(message);
        return;
    }
    // Titled with the application's name: a hidden top-level window of the
    // application carries that title from start-up, so the foreign-window
    // sweep finds it in its snapshot and leaves this box alone. On top, as the
    // main and status windows are, or the box would open behind them.
    QMessageBox box(icon, QApplication::applicationName(), message, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

void ShowErrorBox(const QString& message) {
    ShowProgramBox(QMessageBox::Critical, message);
}

void ShowMessageBox(const QString& message) {
    ShowProgramBox(QMessageBox::Information, message);
}

void SendBoxesTo(std::function<void(const QString& message)> outlet) {
    BoxOutlet() = std::move(outlet);
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}
