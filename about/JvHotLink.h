#pragma once

#include "about/JvLabel.h"

#include <QString>
#include <QUrl>
#include <functional>

// A label that looks and acts like a web link: hand cursor, a blue
// underlined font under the pointer, and a click opens Url in the user's
// web browser.
class TJvHotLink : public TJvLabel {
public:
    explicit TJvHotLink(QWidget* owner = nullptr);

    QString Url;

    // Fires OnClick, then opens Url without waiting for the browser; a
    // failure to open is silent.
    void Click() override;

    // How an address reaches the desktop's browser; tests put their own here.
    using UrlOpenerFunction = std::function<void(const QUrl&)>;
    static UrlOpenerFunction UrlOpener;
};
