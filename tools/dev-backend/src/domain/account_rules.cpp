/*
 * Checks account input: a loose shape test for e-mail addresses, normalisation of access codes to
 * capitals with a character and length check, and a password length rule that returns the sentence
 * to show. Each function reads only its argument and keeps no state.
 */
#include "domain/account_rules.h"

#include <algorithm>
#include <cctype>

namespace zuvo::devbackend {
namespace {
constexpr std::size_t kMinPasswordLength = 8;
constexpr std::size_t kMaxPasswordLength = 1024;
} // namespace

bool looksLikeEmail(const std::string& text) {
    const size_t at = text.find('@');
    // Rejects text with no "@", text that starts with "@", and text with a second "@".
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos)
        return false;
    const std::string domain = text.substr(at + 1);
    const size_t dot = domain.find('.');
    if (dot == std::string::npos || dot == 0 || domain.back() == '.')
        return false;
    // Control characters, space and DEL anywhere in the text fail; bytes above 0x7f pass, because
    // each byte is compared as unsigned char.
    return std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

std::optional<std::string> normalizedAccessCode(const std::string& text) {
    std::string code = text;
    // Upper-cases before validating, so "ab-12" is accepted and stored as "AB-12".
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    const bool valid = code.size() >= 4 && code.size() <= 64 &&
                       std::all_of(code.begin(), code.end(), [](unsigned char c) {
                           return std::isalnum(c) || c == '-' || c == '_';
                       });
    return valid ? std::optional<std::string>(code) : std::nullopt;
}

std::optional<std::string> passwordProblem(const std::string& password) {
    // Sizes count bytes, not characters, so a multi-byte character counts more than once toward
    // both bounds.
    if (password.size() < kMinPasswordLength) {
        return "The password must be at least " + std::to_string(kMinPasswordLength) +
               " characters.";
    }
    if (password.size() > kMaxPasswordLength) {
        return "The password must not be greater than " + std::to_string(kMaxPasswordLength) +
               " characters.";
    }
    return std::nullopt;
}

} // namespace zuvo::devbackend
