#include "route-helper/ip_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>

namespace zuvo::route_helper {

std::optional<IpAddress> IpAddress::parse(std::string_view text) {
    // No valid address text is this long, and the check bounds the copy below.
    if (text.size() >= INET6_ADDRSTRLEN) {
        return std::nullopt;
    }
    const std::string terminated(text);
    IpAddress address(text.find(':') == std::string_view::npos ? Family::V4 : Family::V6);
    if (inet_pton(address.addressFamily(), terminated.c_str(), address.bytes_.data()) != 1) {
        return std::nullopt;
    }
    return address;
}

IpAddress IpAddress::fromBytes(Family family, const void* bytes) {
    IpAddress address(family);
    // Copies size() bytes: 4 for V4, 16 for V6.
    std::memcpy(address.bytes_.data(), bytes, address.size());
    return address;
}

int IpAddress::addressFamily() const {
    return family_ == Family::V4 ? AF_INET : AF_INET6;
}

std::string IpAddress::text() const {
    char buffer[INET6_ADDRSTRLEN] = {};
    inet_ntop(addressFamily(), bytes_.data(), buffer, sizeof buffer);
    return buffer;
}

} // namespace zuvo::route_helper
