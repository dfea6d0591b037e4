/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256 through OpenSSL. hash draws a fresh salt and
 * writes the four '$'-separated parts. verify splits stored text, checks the scheme and the
 * iteration range, decodes salt and hash, then re-derives a key of the stored length and compares
 * in constant time. spendVerificationTime runs one derivation with the configured count and
 * discards it.
 */
#include "security/password_hasher.h"

#include "security/base64.h"
#include "security/secure_random.h"

#include <charconv>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <stdexcept>
#include <vector>

namespace zuvo::devbackend {
namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Bounds the constructor's count and every count read from stored text, so stored text cannot
// demand an unbounded derivation.
constexpr int kMaxIterations = 10'000'000;

std::string derive(std::string_view password, std::string_view salt, int iterations,
                   size_t length) {
    std::string out(length, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(length),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        // Failure is thrown rather than returned, so hash and verify never go on with an unfilled
        // key.
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

// Keeps empty parts: "a$$b" gives three parts, and a trailing '$' adds an empty last one. verify
// relies on the exact count of four.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                         : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

PasswordHasher::PasswordHasher(int iterations) : iterations_(iterations) {
    if (iterations < 1 || iterations > kMaxIterations)
        throw std::invalid_argument("PBKDF2 iteration count out of range");
}

std::string PasswordHasher::hash(std::string_view password) const {
    const std::string salt = randomBytes(kSaltBytes);
    // Standard padded Base64 for both parts, which base64Decode in verify reads back.
    return std::string(kScheme) + '$' + std::to_string(iterations_) + '$' + base64Encode(salt) +
           '$' + base64Encode(derive(password, salt, iterations_, kHashBytes));
}

bool PasswordHasher::verify(std::string_view password, std::string_view stored) const {
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    int iterations = 0;
    const auto [end, ec] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole part must be digits within range: "600000x", an empty part or 0 fails.
    if (ec != std::errc{} || end != parts[1].data() + parts[1].size() || iterations < 1 ||
        iterations > kMaxIterations) {
        return false;
    }
    const auto salt = base64Decode(parts[2]);
    const auto expected = base64Decode(parts[3]);
    // An empty expected hash is refused because a zero-byte comparison would always match.
    if (!salt || !expected || expected->empty())
        return false;
    // Deriving the stored length lets hashes of any length verify, and the comparison below covers
    // equal sizes.
    const std::string actual = derive(password, *salt, iterations, expected->size());
    return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

void PasswordHasher::spendVerificationTime(std::string_view password) const {
    // The result is thrown away, so a fixed salt is enough; only the cost of the derivation
    // matters.
    static const std::string kSalt(kSaltBytes, '\x5a');
    (void)derive(password, kSalt, iterations_, kHashBytes);
}

} // namespace zuvo::devbackend
