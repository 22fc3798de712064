/*
 * Adds hover and click behaviour to a plain label. Entering saves the tool-tip colour and the
 * normal font and puts the hot ones in place; leaving puts the saved ones back, so the two
 * handlers must stay mirror images. Clicks are pieced together from press and release, and a
 * shortcut that moves the focus to the buddy is followed by a deferred check that the focus has
 * landed on a Tab stop.
 */
#include "about/JvLabel.h"
#include "about/ToolTipColour.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

TJvLabel::TJvLabel(QWidget* owner) : QLabel(owner) {
    HotTrack = false;
    HotTrackFont = DefaultLabelFont();
    m_savedFont = DefaultLabelFont();
    HintColor = QApplication::palette().color(QPalette::ToolTipBase);
    m_mouseOver = false;
    setTextFormat(Qt::PlainText);
    // A label is opaque unless made transparent.
    setAutoFillBackground(true);
}

void TJvLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
}

void TJvLabel::Click() {
    if (OnClick) {
        OnClick(this);
    }
}

void TJvLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // Hot tracking swaps the font through here as well, so the label also changes size when the
    // pointer enters or leaves.
    if (event->type() == QEvent::FontChange) {
        adjustSize();
    }
}

void TJvLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    // Saving happens once per visit: a second enter without a leave would otherwise store the hot
    // font and colour as the normal ones.
    if (!m_mouseOver) {
        m_savedHintColor = ApplicationToolTipColour();
        SetApplicationToolTipColour(HintColor);
        if (HotTrack) {
            m_savedFont = WidgetFont(*this);
            SetWidgetFont(*this, HotTrackFont);
        }
        m_mouseOver = true;
    }
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void TJvLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (m_mouseOver) {
        SetApplicationToolTipColour(m_savedHintColor);
        if (HotTrack) {
            SetWidgetFont(*this, m_savedFont);
        }
        m_mouseOver = false;
    }
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}

void TJvLabel::mousePressEvent(QMouseEvent* event) {
    // Any press overwrites the flag, so pressing another button while the left one is held cancels
    // the click.
    m_leftPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TJvLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = m_leftPressed && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    m_leftPressed = false;
    event->accept();
    // The click comes last, after the press has been cleared, so a handler finds the label ready
    // for the next one.
    if (clicked) {
        Click();
    }
}

// The label's accelerator gives the focus to its buddy; a buddy that the Tab
// key would skip hands it on to the next control that takes it.
bool TJvLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Shortcut && handled && buddy() != nullptr) {
        MoveFocusPastNonTabStop();
    }
    return handled;
}

void TJvLabel::MoveFocusPastNonTabStop() {
    QPointer<QWidget> form = window();
    // Waits for the next pass of the event loop, after the shortcut has been handled. The form is
    // the timer's context, so the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, form, [form] {
        QWidget* active = form->focusWidget();
        if (active == nullptr || (active->focusPolicy() & Qt::TabFocus) != 0) {
            return;
        }
        // The focus chain is a ring, so the walk ends when it returns to the starting widget; if
        // nothing qualifies, the focus stays where it is.
        for (QWidget* next = active->nextInFocusChain(); next != active;
             next = next->nextInFocusChain()) {
            if (next->window() == form && (next->focusPolicy() & Qt::TabFocus) != 0 &&
                next->isVisible() && next->isEnabled()) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
}
