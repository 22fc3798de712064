#include "browser/PageAddress.h"

#include <QStringList>

std::optional<QUrl> PageUrlOf(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty() || !IsShownScheme(url)) {
        return std::nullopt;
    }
    return url;
}

bool IsShownScheme(const QUrl& url) {
    static const QStringList shown = {QStringLiteral("http"),  QStringLiteral("https"),
                                      QStringLiteral("file"),  QStringLiteral("data"),
                                      QStringLiteral("about"), QStringLiteral("blob")};
    return shown.contains(url.scheme(), Qt::CaseInsensitive);
}

QUrl UnloadableAddressPage(const QString& address) {
    const QString html = QStringLiteral("<html><body><h3>Adres açılamadı:</h3><pre>%1</pre>"
                                        "</body></html>")
                             .arg(address.toHtmlEscaped());
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(html)));
}
