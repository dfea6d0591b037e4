#include "http/request_context.h"

#include "http/http_error.h"

#include <charconv>
#include <httplib.h>
#include <stdexcept>

namespace zuvo::devbackend {
namespace {

constexpr int kMaxJsonDepth = 32;

struct TooDeep : std::runtime_error {
    TooDeep() : std::runtime_error("too deep") {}
};

} // namespace

RequestContext::RequestContext(const httplib::Request& request, httplib::Response& response,
                               std::map<std::string, std::string> pathParameters)
    : request_(request), response_(response), pathParameters_(std::move(pathParameters)) {}

std::int64_t RequestContext::pathId(const std::string& name) const {
    const std::string& text = pathText(name);
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc{} || end != text.data() + text.size() || id < 1)
        throw HttpError::notFound("Not found.");
    return id;
}

const std::string& RequestContext::pathText(const std::string& name) const {
    const auto it = pathParameters_.find(name);
    if (it == pathParameters_.end())
        throw std::logic_error("route has no parameter " + name);
    return it->second;
}

std::optional<std::string> RequestContext::query(const std::string& name) const {
    if (!request_.has_param(name))
        return std::nullopt;
    return request_.get_param_value(name);
}

std::string RequestContext::clientAddress() const {
    return request_.remote_addr;
}

std::string RequestContext::header(const std::string& name) const {
    return request_.get_header_value(name);
}

const Json& RequestContext::body() {
    if (body_)
        return *body_;
    if (trimmed(request_.body).empty())
        return body_.emplace(Json::object());
    Json parsed;
    try {
        parsed = Json::parse(request_.body, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth)
                throw TooDeep();
            return true;
        });
    } catch (const TooDeep&) {
        throw HttpError::badRequest("The request body is nested too deeply.");
    } catch (const Json::exception&) {
        throw HttpError::badRequest("The request body is not valid JSON.");
    }
    if (!parsed.is_object())
        throw HttpError::badRequest("The request body must be a JSON object.");
    return body_.emplace(std::move(parsed));
}

const AuthenticatedCaller& RequestContext::caller() const {
    if (!caller_)
        throw std::logic_error("the route does not require a signed-in user");
    return *caller_;
}

void RequestContext::setHeader(const std::string& name, const std::string& value) {
    response_.set_header(name, value);
}

void RequestContext::json(int status, const Json& body) {
    response_.status = status;
    response_.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                          "application/json; charset=utf-8");
}

void RequestContext::html(int status, const std::string& page) {
    response_.status = status;
    response_.set_content(page, "text/html; charset=utf-8");
}

void RequestContext::text(int status, const std::string& body) {
    response_.status = status;
    response_.set_header("Cache-Control", "no-store");
    response_.set_content(body, "text/plain; charset=utf-8");
}

void RequestContext::redirect(const std::string& location) {
    response_.set_redirect(location, 303);
}

void RequestContext::noContent() {
    response_.status = 204;
    response_.body.clear();
}

} // namespace zuvo::devbackend
