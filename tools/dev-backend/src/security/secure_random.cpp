/*
 * Random values built on OpenSSL's RAND_bytes: raw bytes, and from them hex strings, URL-safe
 * tokens, version 4 UUIDs and readable codes.
 */
#include "security/secure_random.h"

#include "security/base64.h"

#include <openssl/rand.h>
#include <stdexcept>
#include <string_view>

namespace zuvo::devbackend {
namespace {

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        // High nibble first, so byte 0xa5 becomes "a5".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

} // namespace

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // RAND_bytes is not called for zero bytes, so an empty request returns an empty string.
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system random source failed");
    }
    return bytes;
}

std::string randomHex(std::size_t byteCount) {
    return toHex(randomBytes(byteCount));
}

std::string randomToken(std::size_t byteCount) {
    // Padding is dropped, so the default 32 bytes give 43 characters.
    return base64UrlEncode(randomBytes(byteCount));
}

std::string randomUuid() {
    std::string bytes = randomBytes(16);
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    const std::string hex = toHex(bytes);
    // Splits the 32 hex digits into groups of 8, 4, 4, 4 and 12.
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' +
           hex.substr(16, 4) + '-' + hex.substr(20);
}

std::string randomCode(std::size_t length) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"; // 32 symbols
    const std::string bytes = randomBytes(length);
    std::string code;
    code.reserve(length);
    for (unsigned char b : bytes)
        code.push_back(kAlphabet[b % kAlphabet.size()]); // 256 % 32 == 0: unbiased
    return code;
}

} // namespace zuvo::devbackend
