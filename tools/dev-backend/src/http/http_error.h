/*
 * HttpError is an exception that carries an HTTP status, a message, an optional object of
 * per-field errors and extra answer headers. Handlers throw it, and the connection code builds the
 * answer from status(), headers() and body(). The named constructors fix the status for common
 * cases. withHeader returns the same object, so headers can be chained before the throw.
 */
#pragma once

#include "http/json.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::devbackend {

// A failure that becomes a JSON answer: {"message": ..., "errors": {...}} with the given status.
class HttpError : public std::runtime_error {
public:
    // errors defaults to a null Json. body() leaves that out because it is not an object.
    HttpError(int status, const std::string& message, Json errors = Json());

    static HttpError badRequest(const std::string& message) { return HttpError(400, message); }
    static HttpError unauthorized(const std::string& message) { return HttpError(401, message); }
    static HttpError forbidden(const std::string& message) { return HttpError(403, message); }
    static HttpError notFound(const std::string& message) { return HttpError(404, message); }
    static HttpError conflict(const std::string& message) { return HttpError(409, message); }
    // 422 with one error for one field.
    static HttpError invalidField(const std::string& field, const std::string& message);

    // Appends without checking for an existing name. setHeader on the response later replaces
    // earlier copies, so the last value given for a name is the one sent.
    HttpError& withHeader(std::string name, std::string value);

    int status() const { return status_; }
    const Json& errors() const { return errors_; }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
    Json body() const;

private:
    int status_;
    Json errors_;
    std::vector<std::pair<std::string, std::string>> headers_;
};

} // namespace zuvo::devbackend
