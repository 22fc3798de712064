#pragma once

#include "about/ProportionalCentres.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class TJvHotLink;
class TJvScrollingLabel;

// The About tab: slogan, credit line, the link to the maker's board with its
// marquee, and the help text. The four controls on the page keep their
// centres at the same fractions of the page's size when the window grows.
class AboutPage : public QWidget {
public:
    // The client size the controls' places are designed for.
    static constexpr QSize DesignSize{784, 545};

    explicit AboutPage(QWidget* parent = nullptr);

    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QFrame* Panel5 = nullptr;
    TJvHotLink* JvHotLink1 = nullptr;
    TJvScrollingLabel* JvScrollingLabel1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateLabels();
    void CreateMemo();
    void CreatePanel();

    ProportionalCentres m_centres;
};
