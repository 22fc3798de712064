#pragma once

#include "about/NotifyEvent.h"

#include <QLabel>
#include <QString>

class QTimer;

enum TLabelDirection { sdLeftToRight, sdRightToLeft };

// A one-line marquee: every tick moves one character of a padded copy of the
// text from one end to the other and shows the result as the caption. The
// padding (spaces up to the label's width, or a single space with NoGrap)
// keeps the end of the text from running into its beginning.
class TJvScrollingLabel : public QLabel {
public:
    explicit TJvScrollingLabel(QWidget* owner = nullptr);
    ~TJvScrollingLabel() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // Read by every tick; switching it mid-cycle reverses the motion from
    // where the text stands.
    TLabelDirection ScrollDirection = sdLeftToRight;

    quint32 ScrollInterval() const { return m_scrollInterval; }
    void SetScrollInterval(quint32 value);
    bool Scrolling() const { return m_scrolling; }
    void SetScrolling(bool value);
    const QString& Text() const { return m_text; }
    void SetText(const QString& value);
    bool NoGrap() const { return m_noGrap; }
    void SetNoGrap(bool value);
    const QString& ScrollBuffer() const { return m_scrollBuffer; }
    const QTimer& ScrollTimer() const { return *m_timer; }

    // One step of the marquee; the timer calls it every ScrollInterval ms.
    void Tick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateTimer();

    QTimer* m_timer = nullptr;
    quint32 m_scrollInterval = 50;
    QString m_scrollBuffer;
    bool m_scrolling = true;
    QString m_text;
    bool m_noGrap = false;
    // The size the buffer was last padded for: a resize event that brings
    // no new size (such as the one Qt delivers when a hidden label is first
    // shown) does not restart the text.
    QSize m_paddedSize;
};
