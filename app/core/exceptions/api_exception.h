#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Category of a backend failure; the request paths and the status translation choose it.
enum class ApiErrorType {
    noInternet,
    timeout,
    serverUnavailable,
    unauthorized,
    validation,
    malformedResponse,
    unknown,
};

// The value name ("serverUnavailable"), as log lines write it.
QString apiErrorTypeName(ApiErrorType type);

// A backend failure with the English sentence the user sees and, when a response came back,
// its HTTP status.
class ApiException : public std::exception {
public:
    // A member of the request the backend refused, with its sentence about it, in the order
    // sent (a 422's "errors" object).
    using FieldErrors = std::vector<std::pair<QString, QString>>;

    ApiException(ApiErrorType type, QString message, std::optional<int> statusCode = std::nullopt,
                 FieldErrors fieldErrors = {});

    ApiErrorType type() const { return type_; }
    const QString& message() const { return message_; }
    std::optional<int> statusCode() const { return statusCode_; }
    const FieldErrors& fieldErrors() const { return fieldErrors_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    ApiErrorType type_;
    QString message_;
    std::optional<int> statusCode_;
    FieldErrors fieldErrors_;
    std::string what_;
};
