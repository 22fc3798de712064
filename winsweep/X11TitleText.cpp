#include "winsweep/X11TitleText.h"

#include <cstddef>

namespace {

constexpr unsigned char Escape = 0x1B;
constexpr unsigned char ControlSequenceIntroducer = 0x9B;

void AppendLatin1(std::string& out, unsigned char byte) {
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

// What the left (GL, bytes 0x20-0x7F) and right (GR, bytes 0xA0-0xFF) halves
// currently stand for, and whether an embedded UTF-8 segment is open.
struct CompoundTextState {
    bool leftIsAscii = true;
    bool rightIsLatin1 = true;
    bool inUtf8 = false;
};

// Reads the escape sequence starting at `text[at]` (the ESC byte), updates the
// state and returns the index just past it.
std::size_t ReadEscape(std::string_view text, std::size_t at, CompoundTextState& state) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= 0x20 && text[end] <= 0x2F) {
        ++end;
    }
    const std::string_view intermediates = text.substr(at + 1, end - at - 1);
    const char final = end < text.size() ? text[end] : '\0';
    if (intermediates == "(") {
        state.leftIsAscii = final == 'B';
    } else if (intermediates == "-" || intermediates == ")") {
        state.rightIsLatin1 = intermediates == "-" && final == 'A';
    } else if (intermediates == "$(" || intermediates == "$)" || intermediates == "$-") {
        (intermediates == "$(" ? state.leftIsAscii : state.rightIsLatin1) = false;
    } else if (intermediates == "%") {
        state.inUtf8 = final == 'G';
    }
    return end < text.size() ? end + 1 : end;
}

// Skips a direction sequence (CSI ... final byte); the text's order is kept.
std::size_t SkipControlSequence(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E)) {
        ++end;
    }
    return end < text.size() ? end + 1 : end;
}

} // namespace

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        AppendLatin1(out, static_cast<unsigned char>(byte));
    }
    return out;
}

std::string CompoundTextToUtf8(std::string_view text) {
    std::string out;
    CompoundTextState state;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == Escape) {
            i = ReadEscape(text, i, state);
            continue;
        }
        if (byte == ControlSequenceIntroducer && !state.inUtf8) {
            i = SkipControlSequence(text, i);
            continue;
        }
        if (state.inUtf8 || byte == '\t' || byte == '\n') {
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += state.leftIsAscii ? static_cast<char>(byte) : '?';
        } else if (byte >= 0xA0) {
            if (state.rightIsLatin1) {
                AppendLatin1(out, byte);
            } else {
                out += '?';
            }
        }
        ++i;
    }
    return out;
}
