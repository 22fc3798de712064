#pragma once

#include <string>

// Output files are named after their page's address, with the characters that
// cannot stand in a file name replaced, so that a file can be traced back to
// its page by eye. Texts are UTF-8 bytes; only ASCII bytes are ever replaced.

// A copy of `text` with every byte `from` replaced by `to`.
std::string ReplaceChar(const std::string& text, char from, char to);

// The BMP path of the thumbnail of `address`: the substituted address plus
// ".bmp", inside `folder` when that is not empty (otherwise relative to the
// current directory).
std::string MakeOutputName(const std::string& address, const std::string& folder);

// The file name, without its folder, of the JPEG that belongs to `bmpPath`.
std::string DisplayedJpegName(const std::string& bmpPath);
