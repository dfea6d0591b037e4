#pragma once

#include <string>
#include <string_view>

namespace zuvo::devbackend {

// Lowercase hex SHA-256. Tokens are 256-bit random values, so a plain digest is a safe way to
// store them: only the digest is kept, and a database leak gives no usable token.
std::string sha256Hex(std::string_view data);

} // namespace zuvo::devbackend
