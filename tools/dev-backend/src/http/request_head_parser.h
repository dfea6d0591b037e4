#pragma once

#include "http/http_request.h"
#include "http/request_limits.h"

#include <string>
#include <string_view>

namespace zuvo::devbackend {

// Reads a request head (the request line and the header fields, up to and including the blank
// line that ends them; lines end in CRLF or LF) into `request`: method, target, decoded path
// and query, version and fields. Throws HttpError: 400 for a malformed head, 414 for a target
// over the limit, 431 for too many fields, 505 for another HTTP version.
void parseRequestHead(std::string_view head, const RequestLimits& limits, HttpRequest& request);

// Undoes percent-encoding; in a query, "+" stands for a blank. A "%" that does not start an
// escape stays as it is.
std::string percentDecoded(std::string_view text, bool plusIsBlank);

} // namespace zuvo::devbackend
