#pragma once

#include "http/http_request.h"
#include "http/http_response.h"
#include "http/json.h"
#include "http/request_fields.h"
#include "storage/records.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zuvo::devbackend {

// The signed-in user behind a request's bearer token.
struct AuthenticatedCaller {
    UserRecord user;
    std::int64_t sessionId = 0;
};

// What a route handler sees of one request, and the ways it answers.
class RequestContext {
public:
    RequestContext(const HttpRequest& request, HttpResponse& response,
                   std::map<std::string, std::string> pathParameters);

    const HttpRequest& request() const { return request_; }

    // A path segment named in the route pattern, as a positive id; anything else is a 404.
    std::int64_t pathId(const std::string& name) const;
    const std::string& pathText(const std::string& name) const;
    std::optional<std::string> query(const std::string& name) const;
    std::string clientAddress() const;
    std::string header(const std::string& name) const;

    // The request body as a JSON object; an empty body counts as {}. Malformed JSON, another
    // JSON type or nesting deeper than a sane limit is a 400.
    const Json& body();
    RequestFields fields() { return RequestFields(body()); }

    void setCaller(AuthenticatedCaller caller) { caller_ = std::move(caller); }
    // Only for routes that require a signed-in user.
    const AuthenticatedCaller& caller() const;

    void setHeader(const std::string& name, const std::string& value);
    void json(int status, const Json& body);
    void html(int status, const std::string& page);
    void text(int status, const std::string& body);
    void redirect(const std::string& location);
    void noContent();

private:
    const HttpRequest& request_;
    HttpResponse& response_;
    std::map<std::string, std::string> pathParameters_;
    std::optional<Json> body_;
    std::optional<AuthenticatedCaller> caller_;
};

} // namespace zuvo::devbackend
