#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// URL-safe alphabet without padding: tokens and ids travel in URLs and headers.
std::string base64UrlEncode(std::string_view bytes);

} // namespace zuvo::devbackend
