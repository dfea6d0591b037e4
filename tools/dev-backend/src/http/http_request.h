#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::devbackend {

struct HeaderField {
    std::string name;
    std::string value;
};
using HeaderFields = std::vector<HeaderField>;

// ASCII case-insensitive comparison, for header names and protocol tokens.
bool equalsIgnoringCase(std::string_view left, std::string_view right);

// The value of the first field named `name` (in any letter case), or nothing.
std::optional<std::string_view> findHeader(const HeaderFields& fields, std::string_view name);

// One request as the routes see it: the path percent-decoded, the query split into decoded
// pairs, the body freed of its transfer and content codings.
struct HttpRequest {
    std::string method;
    std::string target; // as sent: path and query
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    HeaderFields headers;
    std::string body;
    int minorVersion = 1; // HTTP/1.x
    std::string remoteAddress;

    // The first field named `name`, or an empty text.
    std::string header(std::string_view name) const;
    // The first query value named `name`.
    std::optional<std::string> queryValue(std::string_view name) const;
};

} // namespace zuvo::devbackend
