/*
 * Accepts a host of 1 to kMaxHostLength bytes made only of ASCII letters, digits, '.', '-' and
 * ':'. An empty string is rejected before any character is looked at.
 */
#include "route-helper/host_name.h"

#include <algorithm>

namespace zuvo::route_helper {

bool isValidHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == ':';
    });
}

} // namespace zuvo::route_helper
