/*
 * Builds HttpError values and turns them into the JSON body sent to the client. The body holds the
 * what() message, plus "errors" only when an error object was given and it is non-empty.
 */
#include "http/http_error.h"

namespace zuvo::devbackend {

HttpError::HttpError(int status, const std::string& message, Json errors)
    : std::runtime_error(message), status_(status), errors_(std::move(errors)) {}

HttpError HttpError::invalidField(const std::string& field, const std::string& message) {
    // For example, invalidField("email", "Bad.") yields status 422 with errors {"email":
    // ["Bad."]}.
    return HttpError(422, message, Json{{field, Json::array({message})}});
}

HttpError& HttpError::withHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
    return *this;
}

Json HttpError::body() const {
    Json body{{"message", what()}};
    if (errors_.is_object() && !errors_.empty())
        body["errors"] = errors_;
    return body;
}

} // namespace zuvo::devbackend
