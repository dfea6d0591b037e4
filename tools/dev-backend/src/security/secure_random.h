#pragma once

#include <cstddef>
#include <string>

namespace zuvo::devbackend {

// Everything here draws from OpenSSL's CSPRNG and throws std::runtime_error when it fails.
std::string randomBytes(std::size_t count);
std::string randomHex(std::size_t byteCount);
std::string randomToken(std::size_t byteCount = 32);
std::string randomUuid();
// Letters and digits that cannot be mistaken for each other when read aloud or typed.
std::string randomCode(std::size_t length);

} // namespace zuvo::devbackend
