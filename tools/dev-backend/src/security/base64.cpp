/*
 * Standard and URL-safe Base64 built on OpenSSL's block functions, which work on whole 4-character
 * groups without line breaks. The URL-safe form is the standard output with two characters swapped
 * and padding cut.
 */
#include "security/base64.h"

#include <algorithm>
#include <openssl/evp.h>
#include <vector>

namespace zuvo::devbackend {

std::string base64Encode(std::string_view bytes) {
    // Four characters per started 3-byte group, plus one for the NUL that EVP_EncodeBlock writes.
    // For example, 5 bytes give 4*((5+2)/3)+1 = 9, and the resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // EVP_DecodeBlock needs complete groups, so unpadded text, such as base64UrlEncode output, is
    // refused here.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out(3 * (text.size() / 4) + 1, '\0');
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes; drop them again.
    size_t length = static_cast<size_t>(written);
    // Each trailing '=' removes one byte. For example, "TWE=" decodes to 3 bytes and is cut to 2.
    for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it)
        --length;
    out.resize(length);
    return out;
}

std::string base64UrlEncode(std::string_view bytes) {
    std::string text = base64Encode(bytes);
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    // Padding only ever sits at the end, so cutting at the first '=' removes all of it.
    text.erase(std::find(text.begin(), text.end(), '='), text.end());
    return text;
}

} // namespace zuvo::devbackend
