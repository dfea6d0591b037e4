/*
 * Checks a request's host one UTF-16 unit at a time against the rule stated in route_host.h.
 */
#include "service/route_host.h"

namespace zuvo::service {

bool isRouteHost(std::u16string_view host) {
    if (host.empty() || host.size() > kRouteHostLimit || host.front() == u'-') {
        return false;
    }
    for (const char16_t c : host) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool digit = c >= u'0' && c <= u'9';
        // Space, quotes, brackets and '_' fail here, so "[::1]" and "my_host" are refused while
        // "fe80::1" passes.
        if (!letter && !digit && c != u'.' && c != u'-' && c != u':') {
            return false;
        }
    }
    return true;
}

} // namespace zuvo::service
