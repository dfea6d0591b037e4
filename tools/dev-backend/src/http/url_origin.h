#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

// The origin of an absolute http(s) URL as "scheme://host:port": scheme and host in lower case,
// the port always written out. Nothing for any other URL, and for one whose authority a browser
// might read differently from this parser: user information ("http://own@other/"), characters
// other than letters, digits, dots and dashes in a host name, or a port that is not a number.
std::optional<std::string> httpOrigin(std::string_view url);

} // namespace zuvo::devbackend
