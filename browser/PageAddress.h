#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// What the engine loads for an address of the list, read the way a browser's
// address bar reads it; none when the engine would show no page of the
// address's own: an empty line, a script, or a scheme that the engine hands
// to another program (mail, chat, file transfer) or does not know.
std::optional<QUrl> PageUrlOf(const QString& address);

// Whether the engine itself shows pages of the address's scheme.
bool IsShownScheme(const QUrl& url);
