#include "about/AboutPage.h"

#include "about/AboutFonts.h"
#include "about/AboutTexts.h"
#include "about/JvHotLink.h"
#include "about/JvScrollingLabel.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>

namespace {

// The classic colour at the light end of an active window's caption gradient.
const QColor GradientActiveCaption(0xB9, 0xD1, 0xEA);

} // namespace

AboutPage::AboutPage(QWidget* parent) : QWidget(parent) {
    // The marquee measures its padding with its font as it is built, so the
    // page carries the window's font from the start instead of waiting to
    // inherit it.
    setFont(WindowFont());
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    // Created in this order, so the panel and the help text lie over the
    // labels where they overlap, and the help text comes before the panel
    // when the Tab key moves through the page.
    CreateLabels();
    CreateMemo();
    CreatePanel();

    for (QWidget* child : {static_cast<QWidget*>(Label14), static_cast<QWidget*>(Label15),
                           static_cast<QWidget*>(Memo2), static_cast<QWidget*>(Panel5)}) {
        m_centres.Add(child, DesignSize);
    }
}

void AboutPage::CreateLabels() {
    // Both labels keep their designed boxes; the text is centred in them so it
    // sits where the design's text-sized labels put it.
    Label14 = new QLabel(AboutSlogan(), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    Label14->setTextFormat(Qt::PlainText);
    Label14->setFont(SloganFont());
    Label14->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label14->setAutoFillBackground(true);
    Label14->setGeometry(56, 142, 694, 74);

    Label15 = new QLabel(AboutCredit(), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setTextFormat(Qt::PlainText);
    Label15->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label15->setAutoFillBackground(true);
    Label15->setGeometry(328, 254, 106, 13);
}

void AboutPage::CreateMemo() {
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFrameShape(QFrame::NoFrame);
    QPalette palette = Memo2->palette();
    palette.setColor(QPalette::Base, GradientActiveCaption);
    Memo2->setPalette(palette);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A text editor's default tab stops lie eight average characters apart;
    // the help text's indented lines line up on them.
    Memo2->setTabStopDistance(8 * QFontMetrics(font()).averageCharWidth());
    Memo2->setPlainText(AboutHelpText());
    Memo2->setGeometry(29, 286, 737, 234);
}

void AboutPage::CreatePanel() {
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::NoFrame);
    Panel5->setAutoFillBackground(true);
    Panel5->setGeometry(152, 16, 481, 129);

    JvHotLink1 = new TJvHotLink(Panel5);
    JvHotLink1->setObjectName(QStringLiteral("JvHotLink1"));
    JvHotLink1->Url = AboutLinkUrl();
    // Transparent: the panel shows through around the letters.
    JvHotLink1->setAutoFillBackground(false);
    JvHotLink1->move(92, 4);
    SetWidgetFont(*JvHotLink1, {LinkFont(), palette().color(QPalette::WindowText)});
    TFont hot{LinkFont(), QColor(Qt::blue)};
    hot.Face.setUnderline(true);
    JvHotLink1->HotTrackFont = hot;
    JvHotLink1->SetCaption(AboutLinkCaption());

    JvScrollingLabel1 = new TJvScrollingLabel(Panel5);
    JvScrollingLabel1->setObjectName(QStringLiteral("JvScrollingLabel1"));
    JvScrollingLabel1->setGeometry(110, 103, 255, 13);
    JvScrollingLabel1->ScrollDirection = sdRightToLeft;
    JvScrollingLabel1->SetText(AboutMarqueeText());
}

void AboutPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_centres.Place(event->size());
}
