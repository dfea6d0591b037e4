/*
 * Small helpers for HTTP field values: hex digit values, trimming of spaces and tabs, and
 * splitting comma-separated list fields, which may repeat over several header lines.
 */
#include "http/field_syntax.h"

#include <algorithm>

namespace zuvo::devbackend {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> listElements(const HeaderFields& fields, std::string_view name) {
    std::vector<std::string_view> elements;
    for (const HeaderField& field : fields) {
        // Names match in any letter case, and every field with the name adds its elements in
        // order.
        if (!equalsIgnoringCase(field.name, name))
            continue;
        std::string_view list = field.value;
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            const std::string_view element = withoutBlanks(list.substr(0, comma));
            // For example, " gzip , ,chunked" gives "gzip" and "chunked"; the blank element
            // between the commas is dropped.
            list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
            if (!element.empty())
                elements.push_back(element);
        }
    }
    // The views point into the field values, so they are valid only as long as `fields` is.
    return elements;
}

bool listHasToken(const HeaderFields& fields, std::string_view name, std::string_view token) {
    return std::ranges::any_of(listElements(fields, name), [token](std::string_view element) {
        return equalsIgnoringCase(element, token);
    });
}

} // namespace zuvo::devbackend
