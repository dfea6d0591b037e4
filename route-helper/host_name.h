#pragma once

#include <cstddef>
#include <string_view>

namespace zuvo::route_helper {

inline constexpr std::size_t kMaxHostLength = 253;

// A server host as the helper accepts it: a name or an IP literal of 1 to 253 characters, each
// a letter, a digit, '.', '-' or ':'. Checked before anything else reads it.
bool isValidHost(std::string_view host);

} // namespace zuvo::route_helper
