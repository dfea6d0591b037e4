#pragma once

#include <optional>
#include <string>

namespace zuvo::devbackend {

// A plausible e-mail address: one "@", something before it, a dotted domain after it, no blanks.
bool looksLikeEmail(const std::string& text);

// Access codes are kept in capitals, 4 to 64 letters, digits, dashes and underscores. Gives the
// stored form of `text`, or nothing when it is not a valid code.
std::optional<std::string> normalizedAccessCode(const std::string& text);

// Passwords that users choose: at least 8 characters. Gives the rule's sentence when broken.
std::optional<std::string> passwordProblem(const std::string& password);

} // namespace zuvo::devbackend
