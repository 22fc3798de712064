/*
 * Builds the main window and passes its events on to the batch run. The constructor lays out the
 * tab pages, then creates the window sweep if ConnectX11WindowSystem gives it a window system, and
 * then the run, which gets pointers to the widgets and the sweep. Start and the browser's progress
 * and failure callbacks lead into that run. The window itself keeps the address count in a group
 * title and settles its size and place at the first show.
 */
#include "Unit1.h"

#include "about/AboutPage.h"
#include "app/DefaultAddresses.h"
#include "app/FolderChooser.h"
#include "app/FramePlacement.h"
#include "browser/TWebBrowser.h"
#include "common/AddressList.h"
#include "common/ErrorBox.h"
#include "common/MainTabs.h"
#include "run/BatchRun.h"
#include "status/Unit2.h"
#include "winsweep/ForeignWindowSweep.h"
#include "winsweep/X11WindowSystem.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The tab pages at the initial (and smallest) window size.
constexpr QSize TabPageSize(784, 545);
// Room between a caption's right end and the field it names.
constexpr int CaptionGap = 3;

QFont WindowFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    // No layout manages these labels, so they must take their text's size here; MakeFieldCaption
    // relies on the resulting width.
    label->adjustSize();
    return label;
}

// The numbered badges of the four usage steps that the About text explains.
void MakeStepBadge(QWidget* parent, const QString& number, int left, int top) {
    auto* badge = new QLabel(number, parent);
    QFont font = badge->font();
    font.setPixelSize(16);
    font.setBold(true);
    badge->setFont(font);
    // A label paints no background of its own; without this the yellow set below would not show.
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    badge->setPalette(palette);
    badge->setGeometry(left, top, 11, 20);
}

// One of the four margin panels around the address editor.
QLabel* MakeMarginPanel(QWidget* parent) {
    auto* panel = new QLabel(QStringLiteral("."), parent);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumSize(20, 20);
    return panel;
}

// The caption of a field: placed at its designed spot, and where the system's
// face is wider than the design's, it grows to the left so that it still ends
// before the field, colon included.
QLabel* MakeFieldCaption(QWidget* parent, const QString& caption, QPoint at, QLineEdit* field) {
    QLabel* label = MakeLabel(parent, caption, at.x(), at.y());
    const int rightEnd = field->x() - CaptionGap;
    // right() is the last pixel inside the label. For a field at x 81 rightEnd is 78: a caption at
    // 35 that is 43 wide ends at 77 and stays, while one 50 wide ends at 84 and moves to x 28,
    // ending at 77.
    if (label->geometry().right() >= rightEnd) {
        label->move(rightEnd - label->width(), at.y());
    }
    label->setBuddy(field); // names the field for screen readers
    return label;
}

// One row of the size group: its caption, the field and "pixels" after it.
QLineEdit* MakeSizeField(QWidget* group, const QString& caption, QPoint captionAt, int top,
                         const QString& text, const QString& hint) {
    auto* field = new QLineEdit(text, group);
    field->setGeometry(81, top, 40, 21);
    MakeFieldCaption(group, caption, captionAt, field);
    field->setToolTip(hint);
    MakeLabel(group, QStringLiteral("pixels"), 125, top + 4);
    return field;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    return button;
}
} // namespace

TForm1::TForm1(TForm2& form2)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), Form2(form2) {
    setWindowTitle(QStringLiteral("Sayfoto for web pages"));
    // Set before the controls are built: they inherit this font, and MakeLabel measures captions
    // with it.
    setFont(WindowFont());
    // Comes first because the other builders put their controls on TabSheet2. NameControls has to
    // follow them all, as the control pointers have no value until then.
    BuildTabs();
    BuildAddressGroup();
    BuildFolderGroup();
    BuildSizeGroup();
    BuildButtons();
    FitClientToTabPages();
    NameControls();
    PageControl1->setCurrentIndex(AboutTab);

    windowSystem_ = ConnectX11WindowSystem();
    // Without a window system sweep_ stays null, and the run is handed a null Sweep. The titles
    // are passed as functions, so each call reads the current title.
    if (windowSystem_) {
        sweep_ = std::make_unique<ForeignWindowSweep>(
            *windowSystem_, [&form2] { return form2.windowTitle().toStdString(); },
            [this] { return windowTitle().toStdString(); });
    }
    Form2.Bind(this, PageControl1, WebBrowser1);
    RunControls controls;
    controls.Memo1 = Memo1;
    controls.Edit1 = Edit1;
    controls.Edit2 = Edit2;
    controls.Edit3 = Edit3;
    controls.PageControl1 = PageControl1;
    controls.WebBrowser1 = WebBrowser1;
    controls.Form2 = &Form2;
    controls.Sweep = sweep_.get();
    run_ = std::make_unique<BatchRun>(controls);
    // Set once run_ exists, because both callbacks dereference it.
    WebBrowser1->OnProgressChange = [this](int Progress, int ProgressMax) {
        RunGuarded([&] { run_->WebBrowser1ProgressChange(Progress, ProgressMax); });
    };
    WebBrowser1->OnFailure = [this](const QString& message) {
        RunGuarded([&] { run_->BrowserFailed(message); });
    };
}

// Defined here because deleting what the unique_ptr members hold needs the full types, which the
// header only forward-declares. Members go in reverse order of declaration: the run before the
// sweep it was given, the sweep before its window system.
TForm1::~TForm1() = default;

void TForm1::BuildTabs() {
    PageControl1 = new QTabWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    TabSheet2 = new QWidget;
    TabSheet1 = new QWidget;
    TabSheet3 = new AboutPage(PageControl1);
    // addTab() makes the tab widget the owner of each page. The order of these calls sets the tab
    // indexes, so it must agree with constants such as AboutTab.
    PageControl1->addTab(TabSheet2, QStringLiteral("Sayfoto"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Tara"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Hakkında"));

    WebBrowser1 = new TWebBrowser(TabSheet1);
    auto* browserLayout = new QVBoxLayout(TabSheet1);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(WebBrowser1);
}

void TForm1::BuildAddressGroup() {
    GroupBox2 = new QGroupBox(QStringLiteral(" Adresler "), TabSheet2);
    // The fixed height and the stretch below keep the group at y 0 to 424 however tall the window
    // gets. The folder and size groups, placed outside this layout, start at y 433.
    GroupBox2->setFixedHeight(425);
    auto* pageLayout = new QVBoxLayout(TabSheet2);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(GroupBox2);
    pageLayout->addStretch();

    QLabel* panel1 = MakeMarginPanel(GroupBox2);
    QLabel* panel2 = MakeMarginPanel(GroupBox2);
    QLabel* panel3 = MakeMarginPanel(GroupBox2);
    QLabel* panel4 = MakeMarginPanel(GroupBox2);
    MakeStepBadge(panel2, QStringLiteral("1"), 4, 0);

    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Filled before textChanged is connected, so the default addresses do not call Memo1Change;
    // FormShow gives the first count.
    Memo1->setPlainText(DefaultAddresses());
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm1::Memo1Change);

    auto* grid = new QGridLayout(GroupBox2);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Panels 1 and 4 span all three columns; 2 and 3 flank the editor, which expands into the room
    // the panels leave.
    grid->addWidget(panel1, 0, 0, 1, 3);
    grid->addWidget(panel2, 1, 0);
    grid->addWidget(Memo1, 1, 1);
    grid->addWidget(panel3, 1, 2);
    grid->addWidget(panel4, 2, 0, 1, 3);
}

void TForm1::BuildFolderGroup() {
    GroupBox3 = new QGroupBox(QStringLiteral("Thumbnail klasoru "), TabSheet2);
    GroupBox3->setGeometry(1, 433, 291, 88);
    Edit3 = new QLineEdit(GroupBox3);
    Edit3->setGeometry(50, 26, 228, 21);
    MakeFieldCaption(GroupBox3, QStringLiteral("Klasor :"), QPoint(12, 29), Edit3);
    Edit3->setEnabled(false); // filled only by the folder chooser
    Button2 = MakeButton(GroupBox3, QStringLiteral("Gözat..."), QRect(217, 51, 62, 26));
    MakeStepBadge(GroupBox3, QStringLiteral("2"), 200, 53);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

void TForm1::BuildSizeGroup() {
    GroupBox1 = new QGroupBox(QStringLiteral("Thumbnail Boyutu "), TabSheet2);
    GroupBox1->setGeometry(302, 433, 168, 89);
    Edit1 = MakeSizeField(GroupBox1, QStringLiteral("Genişlik :"), QPoint(35, 29), 26,
                          QStringLiteral("200"), QStringLiteral("weight"));
    Edit2 = MakeSizeField(GroupBox1, QStringLiteral("Yükseklik :"), QPoint(27, 59), 56,
                          QStringLiteral("150"), QStringLiteral("height"));
    MakeStepBadge(GroupBox1, QStringLiteral("3"), 8, 38);
}

void TForm1::BuildButtons() {
    MakeStepBadge(TabSheet2, QStringLiteral("4"), 662, 452);
    Button1 = MakeButton(TabSheet2, QStringLiteral("Başla"), QRect(680, 447, 81, 29));
    Button3 = MakeButton(TabSheet2, QStringLiteral("Çıkış !"), QRect(680, 488, 81, 29));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
}

// The controls go by their design names, so that tools that read windows
// (screen readers, tests) find them.
void TForm1::NameControls() {
    const std::pair<QObject*, const char*> controls[] = {
        {this, "Form1"},          {PageControl1, "PageControl1"},
        {TabSheet2, "TabSheet2"}, {TabSheet1, "TabSheet1"},
        {TabSheet3, "TabSheet3"}, {GroupBox2, "GroupBox2"},
        {Memo1, "Memo1"},         {GroupBox3, "GroupBox3"},
        {Edit3, "Edit3"},         {Button2, "Button2"},
        {GroupBox1, "GroupBox1"}, {Edit1, "Edit1"},
        {Edit2, "Edit2"},         {Button1, "Button1"},
        {Button3, "Button3"},     {WebBrowser1, "WebBrowser1"},
    };
    for (const auto& [control, name] : controls) {
        control->setObjectName(QLatin1String(name));
    }
}

void TForm1::FitClientToTabPages() {
    // The smallest window is the one whose tab pages have the designed size;
    // the window starts at that size.
    for (int tab = 0; tab < PageControl1->count(); ++tab) {
        PageControl1->widget(tab)->setMinimumSize(TabPageSize);
    }
    // Read after the pages have their minimum, since the total adds the tab bar and frame to those
    // 784 x 545 pixels.
    const QSize smallest = layout()->totalMinimumSize();
    setMinimumSize(smallest);
    resize(smallest);
}

void TForm1::CorrectTabPageSize() {
    // The tab set's minimum can differ by a pixel or two from what it gives its
    // pages once laid out; the laid-out size is the one that counts.
    const QSize difference = TabPageSize - PageControl1->currentWidget()->size();
    // The difference is signed: a page laid out 2 pixels too tall gives 0 x -2. The minimum must
    // then come down first, because resize() does not go below it.
    if (!difference.isNull()) {
        setMinimumSize(minimumSize() + difference);
        resize(size() + difference);
    }
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // size, place and title stay as they are.
    if (event->spontaneous()) {
        return;
    }
    // A window hidden and shown again is not centred a second time. The size correction precedes
    // the centring, which works from size().
    if (!shownBefore_) {
        shownBefore_ = true;
        CorrectTabPageSize();
        // Centred by its outer size, frame included, before it is mapped.
        const QMargins frame = FrameMargins(*this);
        MoveFrameTo(*this, CentredIn(screen()->availableGeometry(), size().grownBy(frame)), frame);
    }
    FormShow();
}

// The title has a dash here and a colon in Memo1Change, so showing a hidden window again brings
// the dash back until the next edit.
void TForm1::FormShow() {
    GroupBox2->setTitle(QStringLiteral("Adresler - %1 adet.").arg(AddressCount(*Memo1)));
}

void TForm1::Memo1Change() {
    GroupBox2->setTitle(QStringLiteral("Adresler : %1 adet.").arg(AddressCount(*Memo1)));
}

void TForm1::Button1Click() {
    RunGuarded([this] { run_->Button1Click(); });
}

void TForm1::Button2Click() {
    RunGuarded([this] { ChooseOutputFolder(*Edit3); });
}

// close() sends the same close event as the window's own close button, so both ways out run the
// same code.
void TForm1::Button3Click() {
    close();
}
