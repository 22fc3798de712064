#pragma once

#include <string>
#include <string_view>

// Older clients name their windows in the X11 text encodings rather than in
// UTF-8; these turn such a name into UTF-8 for comparison.

// ISO 8859-1 (the X "STRING" type) to UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// X compound text to UTF-8. ASCII and Latin-1 (the encoding's default sets)
// and embedded UTF-8 segments are decoded; each byte in any other character
// set becomes '?', so such a title still reads as the same text every time.
std::string CompoundTextToUtf8(std::string_view text);
