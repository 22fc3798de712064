#include "Unit2.h"

#include "browser/BrowserControl.h"
#include "common/ErrorBox.h"
#include "common/MainTabs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>

namespace {
// Where the window's outer top-left corner goes whenever it is shown.
constexpr QPoint ScreenPosition(35, 70);

// The labels size themselves to their text up to the preview's frame.
constexpr int LabelWidth = 306;

QLabel* MakeLabel(QWidget* parent, int left, int top) {
    auto* label = new QLabel(parent);
    label->setGeometry(left, top, LabelWidth, 13);
    return label;
}
} // namespace

TForm2::TForm2()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("İşlem Durum Penceresi"));
    setFixedSize(507, 170);
    QFont windowFont = QApplication::font();
    windowFont.setPixelSize(11);
    setFont(windowFont);

    GroupBox4 = new QGroupBox(QStringLiteral(" İşlem Durumu "), this);
    GroupBox4->setGeometry(10, 8, 487, 153);
    Label2 = MakeLabel(GroupBox4, 16, 40);
    Label3 = MakeLabel(GroupBox4, 15, 56);
    Label1 = MakeLabel(GroupBox4, 16, 88);
    Label7 = MakeLabel(GroupBox4, 16, 106);

    GroupBox2 = new QGroupBox(QStringLiteral(" Ön izleme"), GroupBox4);
    GroupBox2->setGeometry(322, 16, 153, 128);
    Image1 = new QLabel(GroupBox2);
    Image1->setGeometry(16, 16, 123, 103);
    Image1->setScaledContents(true); // the preview is stretched to the box

    ProgressBar1 = new QProgressBar(GroupBox4);
    ProgressBar1->setGeometry(13, 127, 295, 14);
    ProgressBar1->setTextVisible(false);
    SetProgressMax(100);
    SetProgress(0);
    // Moved before its native window exists, the position is taken as the
    // frame's: a window manager puts the frame's corner there from the first
    // show on. Moved later, before the frame is known, the window itself
    // would land there and its frame would stand above and left of it.
    move(ScreenPosition);
}

void TForm2::Bind(QWidget* mainWindow, QTabWidget* mainTabs, BrowserControl* browser) {
    Form1 = mainWindow;
    PageControl1 = mainTabs;
    WebBrowser1 = browser;
    browserWindow_ = browser != nullptr ? &browser->Window() : nullptr;
}

void TForm2::SetProgressMax(int maximum) {
    progressMax_ = maximum;
    // A range of 0 would make the bar a busy indicator; an empty bar is meant.
    ProgressBar1->setRange(0, std::max(maximum, 1));
    ProgressBar1->setValue(std::clamp(ProgressBar1->value(), 0, std::max(maximum, 0)));
}

void TForm2::SetProgress(int position) {
    ProgressBar1->setValue(std::clamp(position, 0, std::max(progressMax_, 0)));
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm2::closeEvent(QCloseEvent* event) {
    RunGuarded([this] { FormClose(); });
    event->accept(); // hidden, not destroyed
    if (OnClosed) {
        OnClosed();
    }
}

void TForm2::FormShow() {
    if (Form1 != nullptr) {
        // Maximised, and so no longer minimised should the user have done so.
        Form1->setWindowState((Form1->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        Form1->setEnabled(false);
    }
    move(ScreenPosition);
}

void TForm2::FormClose() {
    if (Form1 != nullptr) {
        Form1->setEnabled(true);
        // Normal, whether the run maximised it or the user minimised it since.
        Form1->setWindowState(Form1->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
    if (browserWindow_ != nullptr) {
        WebBrowser1->Navigate(BrowserControl::BlankPage);
    }
    if (PageControl1 != nullptr) {
        PageControl1->setCurrentIndex(SettingsTab);
    }
}
