#pragma once

#include <cstddef>
#include <string_view>

namespace zuvo::service {

inline constexpr std::size_t kRouteHostLimit = 253; // the longest DNS name

// Whether a request's host may reach the route helper: a host name or an IP literal (ASCII
// letters, digits, '.', '-' and ':'), at most kRouteHostLimit characters. A host that begins
// with '-' is refused too: the helper would read it as an option.
bool isRouteHost(std::u16string_view host);

} // namespace zuvo::service
