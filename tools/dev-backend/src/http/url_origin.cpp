#include "http/url_origin.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zuvo::devbackend {
namespace {

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isHostName(std::string_view host) {
    // Since "@" is not allowed, user information such as "own@other" fails here.
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-';
    });
}

bool isBracketedAddress(std::string_view host) {
    return host.size() > 2 && host.front() == '[' && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
}

} // namespace

std::optional<std::string> httpOrigin(std::string_view url) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string scheme = lowercase(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const std::string_view rest = url.substr(schemeEnd + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));

    // A bracketed IPv6 address holds colons of its own; the port follows the bracket.
    const size_t hostEnd =
        authority.starts_with('[') ? authority.find(']') + 1 : authority.find(':');
    const std::string_view host = authority.substr(0, hostEnd);
    if (!(isBracketedAddress(host) || isHostName(host)))
        return std::nullopt;

    int port = scheme == "https" ? 443 : 80;
    if (hostEnd != std::string_view::npos && hostEnd < authority.size()) {
        const std::string_view portText = authority.substr(hostEnd);
        // A ":" alone is refused, and six characters allow at most five digits.
        if (portText.size() < 2 || portText.size() > 6 || portText.front() != ':')
            return std::nullopt;
        const auto [end, error] =
            std::from_chars(portText.data() + 1, portText.data() + portText.size(), port);
        if (error != std::errc{} || end != portText.data() + portText.size() || port < 1 ||
            port > 65535) {
            return std::nullopt;
        }
    }
    return scheme + "://" + lowercase(host) + ":" + std::to_string(port);
}

} // namespace zuvo::devbackend
