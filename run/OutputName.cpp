/*
 * Turns a page's address into the path of its BMP, and a BMP path into the bare name of its JPEG,
 * by plain work on strings that touches no disk.
 */
#include "OutputName.h"

#include "imaging/ImageFiles.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// Applied in this order, each to the whole text.
constexpr std::array<std::pair<char, char>, 11> Substitutions{{
    {'/', '_'},
    {':', '+'},
    {'"', '#'},
    {'\'', '#'},
    {'<', '#'},
    {'>', '#'},
    {'|', '#'},
    {'?', '#'},
    {'*', '#'},
    {'|', '#'},
    {'\\', '#'},
}};
} // namespace

std::string ReplaceChar(const std::string& text, char from, char to) {
    std::string result = text;
    std::replace(result.begin(), result.end(), from, to);
    return result;
}

std::string MakeOutputName(const std::string& address, const std::string& folder) {
    std::string name = address;
    // For example "a:/b?c" becomes "a:_b?c", then "a+_b?c", then "a+_b#c". The folder is joined on
    // only afterwards, so its own slashes stay.
    for (const auto& [from, to] : Substitutions) {
        name = ReplaceChar(name, from, to);
    }
    name += ".bmp";
    return folder.empty() ? name : folder + "/" + name;
}

std::string DisplayedJpegName(const std::string& bmpPath) {
    const std::string jpegPath = JpegNameOf(bmpPath);
    const std::size_t slash = jpegPath.find_last_of('/');
    return slash == std::string::npos ? jpegPath : jpegPath.substr(slash + 1);
}
