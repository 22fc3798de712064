#include "about/JvScrollingLabel.h"

#include "common/ErrorBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace {

const QString DefaultText = QStringLiteral("www.example.org");
constexpr int MaxPaddingSpaces = 10000;

// The number of spaces padding appends: the fewest (at least one) that make
// text plus spaces as wide as the label, but never more than
// MaxPaddingSpaces; none for a label without width. Adding a space never
// makes the text narrower, so a binary search finds the same count as adding
// and measuring one space at a time, without re-measuring ten thousand times.
int PaddingSpaces(const QString& text, const QFontMetrics& metrics, int labelWidth) {
    if (labelWidth <= 0) {
        return 0;
    }
    const auto wideEnough = [&](int spaces) {
        return metrics.horizontalAdvance(text + QString(spaces, QLatin1Char(' '))) >= labelWidth;
    };
    if (!wideEnough(MaxPaddingSpaces)) {
        return MaxPaddingSpaces;
    }
    int low = 1;
    int high = MaxPaddingSpaces;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (wideEnough(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

} // namespace

TJvScrollingLabel::TJvScrollingLabel(QWidget* owner) : QLabel(owner) {
    m_scrollInterval = 50;
    m_scrolling = true;
    m_noGrap = false;
    m_text = DefaultText;
    ScrollDirection = sdLeftToRight;
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { RunGuarded([this] { Tick(); }); });
    UpdateTimer();
    m_scrollBuffer = DefaultText;
    setTextFormat(Qt::PlainText);
    setText(m_text);
    // A marquee is opaque unless told otherwise: it paints its own background.
    setAutoFillBackground(true);
}

TJvScrollingLabel::~TJvScrollingLabel() {
    delete m_timer;
}

// Qt's timer with interval 0 fires on every pass of the event loop; here 0
// means no ticks at all.
void TJvScrollingLabel::UpdateTimer() {
    if (!m_scrolling || m_scrollInterval == 0) {
        m_timer->stop();
    } else if (!m_timer->isActive() || m_timer->interval() != int(m_scrollInterval)) {
        m_timer->start(int(m_scrollInterval));
    }
}

void TJvScrollingLabel::SetScrollInterval(quint32 value) {
    m_scrollInterval = value;
    UpdateTimer();
}

void TJvScrollingLabel::SetScrolling(bool value) {
    m_scrolling = value;
    UpdateTimer();
}

void TJvScrollingLabel::SetText(const QString& value) {
    setText(value);
    m_text = value;
    m_scrollBuffer = value;
    SetNoGrap(m_noGrap);
}

// Padding always starts again from Text, so it also discards the rotation.
void TJvScrollingLabel::SetNoGrap(bool value) {
    m_noGrap = value;
    m_paddedSize = size();
    if (m_noGrap) {
        m_scrollBuffer = m_text + QLatin1Char(' ');
        return;
    }
    const int spaces = PaddingSpaces(m_text, QFontMetrics(font()), width());
    m_scrollBuffer = m_text + QString(spaces, QLatin1Char(' '));
}

void TJvScrollingLabel::Tick() {
    if (m_scrollBuffer.isEmpty()) {
        return;
    }
    if (ScrollDirection == sdLeftToRight) {
        m_scrollBuffer = m_scrollBuffer.right(1) + m_scrollBuffer.chopped(1);
    } else {
        m_scrollBuffer = m_scrollBuffer.mid(1) + m_scrollBuffer.left(1);
    }
    setText(m_scrollBuffer); // repaints only when the caption differs
}

void TJvScrollingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (event->size() != m_paddedSize) {
        SetNoGrap(m_noGrap);
    }
}

// The background (unless transparent) comes from autoFillBackground; the
// caption is drawn from the top-left corner on one line and cut off at the
// label's edge.
void TJvScrollingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs |
                         Qt::TextShowMnemonic,
                     text());
}

void TJvScrollingLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void TJvScrollingLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}
