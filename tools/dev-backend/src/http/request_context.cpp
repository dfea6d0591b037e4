/*
 * Wraps one request and its response for a route handler. It reads path parameters, query values,
 * headers and a JSON body parsed on first use. The answer is written through json, html, text,
 * redirect or noContent, each of which sets the status together with the body. The context keeps
 * references, so the request and response must outlive it.
 */
#include "http/request_context.h"

#include "http/http_error.h"
#include "http/json_body.h"

#include <charconv>
#include <stdexcept>

namespace zuvo::devbackend {
RequestContext::RequestContext(const HttpRequest& request, HttpResponse& response,
                               std::map<std::string, std::string> pathParameters)
    : request_(request), response_(response), pathParameters_(std::move(pathParameters)) {}

// A non-numeric, partial or non-positive id becomes a 404 rather than a 400, so "/items/abc" and
// "/items/0" look like missing records. "12x" stops parsing at 'x' and is refused.
std::int64_t RequestContext::pathId(const std::string& name) const {
    const std::string& text = pathText(name);
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc{} || end != text.data() + text.size() || id < 1)
        throw HttpError::notFound("Not found.");
    return id;
}

// A missing name means the route pattern and the handler disagree, not that the client sent bad
// input. It therefore throws logic_error instead of an HTTP status.
const std::string& RequestContext::pathText(const std::string& name) const {
    const auto it = pathParameters_.find(name);
    if (it == pathParameters_.end())
        throw std::logic_error("route has no parameter " + name);
    return it->second;
}

std::optional<std::string> RequestContext::query(const std::string& name) const {
    return request_.queryValue(name);
}

std::string RequestContext::clientAddress() const {
    return request_.remoteAddress;
}

std::string RequestContext::header(const std::string& name) const {
    return request_.header(name);
}

// The body is parsed once and cached, so body() and fields() share one parse. If parsing throws,
// body_ stays empty and the next call parses again.
const Json& RequestContext::body() {
    if (!body_)
        body_.emplace(parseJsonObjectBody(request_.body));
    return *body_;
}

const AuthenticatedCaller& RequestContext::caller() const {
    if (!caller_)
        throw std::logic_error("the route does not require a signed-in user");
    return *caller_;
}

void RequestContext::setHeader(const std::string& name, const std::string& value) {
    response_.setHeader(name, value);
}

void RequestContext::json(int status, const Json& body) {
    response_.status = status;
    // The dump is compact (indent -1) and keeps non-ASCII as is. Invalid UTF-8 in a string is
    // replaced instead of making dump throw.
    response_.setContent(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                         "application/json; charset=utf-8");
}

void RequestContext::html(int status, const std::string& page) {
    response_.status = status;
    response_.setContent(page, "text/html; charset=utf-8");
}

void RequestContext::text(int status, const std::string& body) {
    response_.status = status;
    // Only text answers are marked no-store here; json and html set no caching header.
    response_.setHeader("Cache-Control", "no-store");
    response_.setContent(body, "text/plain; charset=utf-8");
}

void RequestContext::redirect(const std::string& location) {
    response_.status = 303;
    response_.setHeader("Location", location);
    // Any earlier Content-Type stays, but the body is emptied. A 303 still goes out with
    // Content-Length: 0, because hasBody is true for it.
    response_.body.clear();
}

void RequestContext::noContent() {
    response_.status = 204;
    response_.body.clear();
}

} // namespace zuvo::devbackend
