#pragma once

#include "http/http_request.h"

#include <string>
#include <string_view>

namespace zuvo::devbackend {

// One answer as the routes build it. The connection adds the framing fields (Content-Length,
// Connection) when it writes it.
struct HttpResponse {
    int status = 200;
    HeaderFields headers;
    std::string body;

    // Replaces every field of that name.
    void setHeader(std::string_view name, std::string value);
    std::string header(std::string_view name) const;
    void setContent(std::string content, std::string contentType);
};

} // namespace zuvo::devbackend
