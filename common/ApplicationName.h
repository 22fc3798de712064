#pragma once

#include <QLatin1String>

// The application's name: set on the application at start-up, it titles the
// program's message boxes and the toolkit's hidden top-level window.
inline constexpr QLatin1String ApplicationName("Sayfoto");
