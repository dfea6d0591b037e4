/*
 * Converts text between UTF-8 and UTF-16, narrows UTF-16 to single bytes, and frames UTF-16 text
 * as the little-endian bytes of a pipe message. UTF-8 input is decoded one sequence at a time by
 * decodeOne, which moves a position shared with the caller's loop and yields U+FFFD for bad input.
 * Code points above U+FFFF are then split into surrogate pairs. The reverse direction joins valid
 * pairs and re-encodes each code point with appendUtf8. Wire encoding writes each unit low byte
 * first and ends with a zero unit, at which decoding stops.
 */
#include "platform/utf.h"

#include <cstdint>

namespace zuvo::platform {

namespace {

// The Unicode replacement character, which stands for every undecodable UTF-8 sequence and every
// unpaired surrogate.
constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    // Continuation bytes have the form 10xxxxxx, 0x80 through 0xBF.
    return (byte & 0xC0) == 0x80;
}

// Decodes one sequence at text[pos]; advances pos past the maximal subpart it consumed and
// returns the code point, or U+FFFD for an invalid or truncated sequence.
char32_t decodeOne(std::string_view text, std::size_t& pos) {
    // The lead is consumed even when it is invalid, so a stray byte yields exactly one U+FFFD and
    // the caller's loop always moves forward.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    // Bounds of the second byte exclude overlong forms and surrogates (Unicode table 3-7).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII; they fall
    // to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            // A second byte of at least 0xA0 after E0 makes the value at least 0x800, and at most
            // 0x9F after ED keeps out D800 to DFFF.
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) {
            // At least 0x90 after F0 gives at least U+10000, and at most 0x8F after F4 gives at
            // most U+10FFFF.
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        // On truncation, pos stays past the bytes already accepted, so "E2 82" at the end of the
        // text gives a single U+FFFD.
        if (pos >= text.size()) {
            return kReplacement;
        }
        const auto byte = static_cast<unsigned char>(text[pos]);
        // A rejected byte is not consumed and starts the next sequence, so "E2 41" gives U+FFFD
        // and then 'A'.
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        if (!inRange) {
            return kReplacement;
        }
        // For E2 82 AC, value goes 0x2, then (0x2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
        value = (value << 6) | (byte & 0x3F);
        ++pos;
    }
    return value;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit (four bytes give two units), so this reserve
    // is always enough.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = decodeOne(text, pos);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // For U+1F600, v = 0xF600, the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is
            // 0xDC00 + 0x200 = 0xDE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char32_t cp =
                0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // Reached for a high unit at the end or before a non-low unit, and for a low unit with
            // no high unit before it.
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string narrowToLatin1(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char16_t unit : text) {
        // Units 0 to 255 keep their value as one byte, so Latin-1 text round-trips.
        out.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    }
    return out;
}

std::string encodeWireMessage(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(2 * text.size() + 2);
    for (const char16_t unit : text) {
        // 'A' (0x0041) becomes the bytes 41 00.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // A U+0000 inside the text also ends the message when decodeWireMessage reads it back.
    bytes.push_back('\0');
    bytes.push_back('\0');
    return bytes;
}

std::u16string decodeWireMessage(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // The condition i + 1 < size drops an odd trailing byte.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

} // namespace zuvo::platform
