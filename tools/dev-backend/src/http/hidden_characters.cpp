#include "http/hidden_characters.h"

#include <cstdint>
#include <optional>

namespace zuvo::devbackend {
namespace {

// The code point that starts at `at`, advancing `at` past it; nothing for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<std::uint8_t>(text[at++]);
    if (lead < 0x80)
        return lead;
    const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length - 1 > text.size())
        return std::nullopt;
    char32_t value = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[at++]);
        if ((next & 0xc0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3f);
    }
    return value;
}

bool isHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f)         // controls
           || c == 0x061c || c == 0x200e || c == 0x200f // directional marks
           || c == 0x2028 || c == 0x2029                // line and paragraph separators
           || (c >= 0x202a && c <= 0x202e)              // embeddings and overrides
           || (c >= 0x2066 && c <= 0x2069);             // isolates
}

} // namespace

bool containsHiddenCharacter(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = nextCodePoint(utf8, at);
        if (!c || isHidden(*c))
            return true;
    }
    return false;
}

} // namespace zuvo::devbackend
