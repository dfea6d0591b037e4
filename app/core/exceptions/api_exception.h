#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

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
    ApiException(ApiErrorType type, QString message, std::optional<int> statusCode = std::nullopt);

    ApiErrorType type() const { return type_; }
    const QString& message() const { return message_; }
    std::optional<int> statusCode() const { return statusCode_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    ApiErrorType type_;
    QString message_;
    std::optional<int> statusCode_;
    std::string what_;
};
