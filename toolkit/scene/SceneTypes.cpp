/*
 * Converts colours between TColor32 and their "#" hexadecimal text. TextToColor builds the value
 * one hex digit at a time and rejects any other length, a missing '#' or a non-hex character.
 */
#include "SceneTypes.h"

#include <cstdio>

namespace pixmora {

std::string ColorToText(TColor32 color) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "#%08X", unsigned(color));
    return buf;
}

std::optional<TColor32> TextToColor(std::string_view text) {
    if (text.size() != 9 && text.size() != 7) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    TColor32 v = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up four bits, so with eight digits the first two end
        // up as the alpha byte.
        v = (v << 4) | digit;
    }
    // Six digits fill only the low 24 bits, so the alpha byte is forced to FF: "#123456" becomes
    // 0xFF123456.
    if (text.size() == 7) v |= 0xFF000000u;
    return v;
}

} // namespace pixmora
