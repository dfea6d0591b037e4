#pragma once

#include "http/request_context.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::devbackend {

enum class Access { everyone, signedIn, administrator };

// Routes each request by method and path pattern ("/api/admin/users/{id}/toggle-active") to its
// handler, after the access check the route asks for, and turns every failure into a JSON answer:
// HttpError as it says, anything else as a logged 500. Unknown paths are 404, known paths with
// another method 405.
class Router {
public:
    using Handler = std::function<void(RequestContext&)>;
    // Resolves the bearer token of a request; throws HttpError 401/403 when there is no usable one.
    using Authenticator = std::function<AuthenticatedCaller(const RequestContext&)>;

    explicit Router(Authenticator authenticator);

    void add(std::string_view method, std::string_view pattern, Access access, Handler handler);
    void dispatch(const HttpRequest& request, HttpResponse& response) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
    };

    static std::vector<std::string> split(std::string_view path);
    static bool matches(const Route& route, const std::vector<std::string>& segments,
                        std::map<std::string, std::string>& parameters);
    void run(const Route& route, RequestContext& context) const;

    Authenticator authenticator_;
    std::vector<Route> routes_;
};

} // namespace zuvo::devbackend
