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
