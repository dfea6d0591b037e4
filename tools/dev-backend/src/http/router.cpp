/*
 * Keeps routes in the order add was called, each with its pattern already split into segments.
 * dispatch splits the request path the same way and runs the first route whose segments and method
 * both match. run performs the access check, calls the handler and turns exceptions into JSON
 * answers. Routes that match the path but not the method only collect names for the Allow field of
 * a 405.
 */
#include "http/router.h"

#include "http/http_error.h"
#include "log.h"

#include <set>

namespace zuvo::devbackend {

Router::Router(Authenticator authenticator) : authenticator_(std::move(authenticator)) {}

void Router::add(std::string_view method, std::string_view pattern, Access access,
                 Handler handler) {
    routes_.push_back(Route{std::string(method), split(pattern), access, std::move(handler)});
}

// "/api/users/7" gives "api", "users", "7", and "/" gives one empty segment. A trailing slash adds
// an empty segment, so "/a" and "/a/" do not match each other.
std::vector<std::string> Router::split(std::string_view path) {
    std::vector<std::string> segments;
    size_t start = 1; // paths start with "/"
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        segments.emplace_back(path.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return segments;
}

bool Router::matches(const Route& route, const std::vector<std::string>& segments,
                     std::map<std::string, std::string>& parameters) {
    if (route.segments.size() != segments.size())
        return false;
    std::map<std::string, std::string> found;
    for (size_t i = 0; i < segments.size(); ++i) {
        const std::string& expected = route.segments[i];
        // Only a segment of more than two characters in braces is a placeholder, so "{}" must
        // match literally. A placeholder never matches an empty segment.
        if (expected.size() > 2 && expected.front() == '{' && expected.back() == '}') {
            if (segments[i].empty())
                return false;
            found.emplace(expected.substr(1, expected.size() - 2), segments[i]);
        } else if (expected != segments[i]) {
            return false;
        }
    }
    parameters = std::move(found);
    return true;
}

void Router::dispatch(const HttpRequest& request, HttpResponse& response) const {
    // A HEAD request runs the GET route of its path.
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    const std::vector<std::string> segments = split(request.path);
    std::set<std::string> allowed;
    for (const Route& route : routes_) {
        std::map<std::string, std::string> parameters;
        if (!matches(route, segments, parameters))
            continue;
        // allowed is a set, so each name appears once and in sorted order: GET and DELETE routes
        // give "Allow: DELETE, GET".
        if (route.method != method) {
            allowed.insert(route.method);
            continue;
        }
        RequestContext context(request, response, std::move(parameters));
        run(route, context);
        return;
    }
    RequestContext context(request, response, {});
    if (allowed.empty()) {
        context.json(404, HttpError::notFound("Not found.").body());
        return;
    }
    std::string allow;
    for (const std::string& name : allowed)
        allow += (allow.empty() ? "" : ", ") + name;
    response.setHeader("Allow", allow);
    // The message names the method as sent, so a HEAD request with no GET route says HEAD.
    context.json(405, Json{{"message",
                            "The " + request.method + " method is not supported for this route."}});
}

void Router::run(const Route& route, RequestContext& context) const {
    try {
        // Open routes skip the authenticator. For other routes, its HttpError, such as a 401, is
        // caught below like a handler's.
        if (route.access != Access::everyone) {
            context.setCaller(authenticator_(context));
            if (route.access == Access::administrator && !context.caller().user.isAdmin) {
                throw HttpError::forbidden("This action requires an administrator.");
            }
        }
        route.handler(context);
    } catch (const HttpError& error) {
        for (const auto& [name, value] : error.headers())
            context.setHeader(name, value);
        context.json(error.status(), error.body());
    } catch (const std::exception& error) {
        // Other std::exception types are logged with method and path, while the client sees only a
        // generic 500 message.
        logLine("unexpected failure in " + context.request().method + " " + context.request().path +
                ": " + error.what());
        context.json(500, Json{{"message", "Something went wrong on the server."}});
    }
}

} // namespace zuvo::devbackend
