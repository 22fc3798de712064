#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program reads at most this many characters of a window's title; longer
// titles are recorded and looked up by their beginning.
inline constexpr std::size_t MaxTitleCharacters = 99;

// The first 99 characters of a UTF-8 title, never ending inside a multi-byte
// sequence. A title ends at its first zero byte, if any.
std::string CutTitle(std::string_view title);
