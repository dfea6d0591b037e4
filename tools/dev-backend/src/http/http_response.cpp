/*
 * setHeader removes every field with that name, ignoring case, before appending. A name set
 * through it therefore appears once, at the end of the list.
 */
#include "http/http_response.h"

#include <algorithm>

namespace zuvo::devbackend {

void HttpResponse::setHeader(std::string_view name, std::string value) {
    std::erase_if(
        headers, [name](const HeaderField& field) { return equalsIgnoringCase(field.name, name); });
    headers.push_back(HeaderField{std::string(name), std::move(value)});
}

std::string HttpResponse::header(std::string_view name) const {
    return std::string(findHeader(headers, name).value_or(""));
}

void HttpResponse::setContent(std::string content, std::string contentType) {
    body = std::move(content);
    // Content-Type is replaced rather than added, so a second setContent leaves only one type.
    setHeader("Content-Type", std::move(contentType));
}

} // namespace zuvo::devbackend
