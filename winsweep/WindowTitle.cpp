#include "winsweep/WindowTitle.h"

namespace {

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string CutTitle(std::string_view title) {
    title = title.substr(0, title.find('\0'));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        if (IsContinuationByte(title[i])) {
            continue;
        }
        // A character starts here: the one past the limit is where the cut goes.
        if (characters == MaxTitleCharacters) {
            return std::string(title.substr(0, i));
        }
        ++characters;
    }
    return std::string(title);
}
