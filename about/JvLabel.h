#pragma once

#include "about/LabelFont.h"
#include "about/NotifyEvent.h"

#include <QColor>
#include <QLabel>

// A label that can show a second font while the pointer is over it (hot
// tracking) and meanwhile sets the application's tool-tip colour.
class TJvLabel : public QLabel {
public:
    explicit TJvLabel(QWidget* owner = nullptr);

    // Fired on every enter and leave, after the label's own handling.
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // Fired by Click().
    TNotifyEvent OnClick;

    bool HotTrack = false;
    // Shown while hot; assigning copies the given font.
    TFont HotTrackFont;
    // The application's tool-tip colour while the pointer is over the label.
    QColor HintColor;

    bool MouseOver() const { return m_mouseOver; }
    // The normal font, kept here while the label is hot.
    const TFont& SavedFont() const { return m_savedFont; }

    // The label takes its text's size whenever its caption or font changes.
    void SetCaption(const QString& caption);

    // A left-button press and release on the label comes here.
    virtual void Click();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void MoveFocusPastNonTabStop();

    TFont m_savedFont;
    QColor m_savedHintColor;
    bool m_mouseOver = false;
    bool m_leftPressed = false;
};
