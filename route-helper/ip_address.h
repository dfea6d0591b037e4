#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::route_helper {

// An IPv4 or IPv6 address in network byte order, as rtnetlink carries it.
class IpAddress {
public:
    enum class Family : std::uint8_t { V4, V6 };

    // The strict text forms only (dotted quad, RFC 4291 text without a zone); nullopt otherwise.
    static std::optional<IpAddress> parse(std::string_view text);
    static IpAddress fromBytes(Family family, const void* bytes);
    static IpAddress any(Family family) { return IpAddress(family); }

    Family family() const { return family_; }
    int addressFamily() const; // AF_INET or AF_INET6
    std::size_t size() const { return family_ == Family::V4 ? 4 : 16; }
    std::uint8_t maxPrefixLength() const { return family_ == Family::V4 ? 32 : 128; }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::string text() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;

private:
    explicit IpAddress(Family family) : family_(family) {}

    Family family_;
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace zuvo::route_helper
