#pragma once

#include <string>
#include <string_view>

namespace zuvo::platform {

// Invalid or truncated UTF-8 sequences become U+FFFD, one per maximal invalid subpart.
std::u16string utf8ToUtf16(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// The "C" locale narrowing used by the service log: code units below 256 become one byte,
// anything else becomes '?'.
std::string narrowToLatin1(std::u16string_view text);

// Wire form of one pipe message: the UTF-16LE code units followed by one NUL code unit.
std::string encodeWireMessage(std::u16string_view text);

// Reads a received message: the text ends at the first NUL code unit or after the bytes
// given; an odd trailing byte is dropped.
std::u16string decodeWireMessage(std::string_view bytes);

} // namespace zuvo::platform
