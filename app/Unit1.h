#pragma once

#include <QWidget>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TWebBrowser;
class TForm2;
class BatchRun;
class ForeignWindowSweep;
class WindowSystem;

// The main window: the address list, the output folder, the thumbnail size,
// Start and Exit on the settings tab; the browser on its own tab; the About tab.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(TForm2& form2);
    ~TForm1() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet2; // "Sayfoto": the settings
    QWidget* TabSheet1; // "Tara": the browser
    QWidget* TabSheet3; // "Hakkında"
    QGroupBox* GroupBox2;
    QPlainTextEdit* Memo1;
    QGroupBox* GroupBox3;
    QLineEdit* Edit3;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button3;
    TWebBrowser* WebBrowser1;

    // The run that Start begins.
    BatchRun& Run() { return *run_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildTabs();
    void BuildAddressGroup();
    void BuildFolderGroup();
    void BuildSizeGroup();
    void BuildButtons();
    void FitClientToTabPages();
    void NameControls();
    void CorrectTabPageSize();

    void FormShow();
    void Memo1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    TForm2& Form2;
    std::unique_ptr<WindowSystem> windowSystem_;
    std::unique_ptr<ForeignWindowSweep> sweep_;
    std::unique_ptr<BatchRun> run_;
    bool shownBefore_ = false;
};
