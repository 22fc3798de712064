/*
 * Makes a label act as a link: a click first runs the label's own notification and then hands the
 * address to an opener shared by all links, which may be replaced or left empty.
 */
#include "about/JvHotLink.h"

#include <QDesktopServices>

TJvHotLink::UrlOpenerFunction TJvHotLink::UrlOpener = [](const QUrl& url) {
    QDesktopServices::openUrl(url);
};

TJvHotLink::TJvHotLink(QWidget* owner) : TJvLabel(owner) {
    Url = QStringLiteral("https://www.example.org/");
    setCursor(Qt::PointingHandCursor);
    HotTrack = true;
    HotTrackFont.Color = QColor(Qt::blue);
    HotTrackFont.Face.setBold(false);
    HotTrackFont.Face.setItalic(false);
    HotTrackFont.Face.setStrikeOut(false);
    HotTrackFont.Face.setUnderline(true);
}

void TJvHotLink::Click() {
    // Runs first, so an OnClick handler that changes Url changes the address opened.
    TJvLabel::Click();
    if (UrlOpener) {
        UrlOpener(QUrl::fromUserInput(Url));
    }
}
