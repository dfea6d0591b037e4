/*
 * Hashes bytes with OpenSSL's one-shot SHA-256 digest and returns it as 64 lowercase hex
 * characters.
 */
#include "security/sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace zuvo::devbackend {

std::string sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest sets length (32 for SHA-256), which drives the loop below.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0f]);
    }
    return hex;
}

} // namespace zuvo::devbackend
