/*
 * Looks up headers by name ignoring ASCII case, and query values by exact name. Both return the
 * first match, so a repeated header or query key yields its earliest value.
 */
#include "http/http_request.h"

#include <algorithm>

namespace zuvo::devbackend {
namespace {

// Only A to Z are folded, and other bytes are left unchanged, so the result does not depend on the
// C locale.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsIgnoringCase(std::string_view left, std::string_view right) {
    // ranges::equal also compares lengths, so "Host" and "Hos" differ.
    return std::ranges::equal(left, right, [](char a, char b) { return lowered(a) == lowered(b); });
}

std::optional<std::string_view> findHeader(const HeaderFields& fields, std::string_view name) {
    const auto it = std::ranges::find_if(
        fields, [name](const HeaderField& field) { return equalsIgnoringCase(field.name, name); });
    if (it == fields.end())
        return std::nullopt;
    return it->value;
}

std::string HttpRequest::header(std::string_view name) const {
    return std::string(findHeader(headers, name).value_or(""));
}

std::optional<std::string> HttpRequest::queryValue(std::string_view name) const {
    const auto it =
        std::ranges::find_if(query, [name](const auto& pair) { return pair.first == name; });
    if (it == query.end())
        return std::nullopt;
    return it->second;
}

} // namespace zuvo::devbackend
