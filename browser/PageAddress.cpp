#include "browser/PageAddress.h"

#include <QStringList>

namespace {
// The engine loads no address longer than this (Chromium's limit, 2 MiB):
// it drops the load without a word.
constexpr qsizetype LongestAddressBytes = qsizetype{2} * 1024 * 1024;
} // namespace

std::optional<QUrl> PageUrlOf(const QString& address) {
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid() || url.isEmpty() || !IsShownScheme(url) ||
        url.toEncoded().size() > LongestAddressBytes) {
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
