#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QTabWidget;
class BrowserControl;

// The status window: an always-on-top view of a run (the address loading, the
// file being written, the thumbnail size, the progress and a preview). Showing
// it puts the main window into its capture posture, maximised and disabled;
// closing it gives the main window back and stops the browser.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

    // The main window that this window puts into and out of its capture
    // posture, its tab set and its browser. Should one of them go first, this
    // window leaves it alone.
    void Bind(QWidget* mainWindow, QTabWidget* mainTabs, BrowserControl* browser);

    // The progress bar as the run sets it: a maximum, then a position within it.
    void SetProgressMax(int maximum);
    void SetProgress(int position);

    // Called after the window has been closed (by the run or by the user).
    std::function<void()> OnClosed;

    QGroupBox* GroupBox4;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label7;
    QGroupBox* GroupBox2;
    QLabel* Image1;
    QProgressBar* ProgressBar1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void FormClose();

    QPointer<QWidget> Form1;
    QPointer<QTabWidget> PageControl1;
    BrowserControl* WebBrowser1 = nullptr;
    // The browser's window, which goes with the browser: while it is there,
    // so is WebBrowser1.
    QPointer<QWidget> browserWindow_;
    int progressMax_ = 0;
};
