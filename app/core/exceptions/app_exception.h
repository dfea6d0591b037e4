#pragma once

#include <QString>
#include <exception>
#include <string>

// Category of a failure as the user meets it.
enum class AppErrorType {
    noInternet,
    timeout,
    serverUnavailable,
    unexpected,
};

// A failure turned into the sentence a screen shows (see ApiErrorMapper).
class AppException : public std::exception {
public:
    AppException(AppErrorType type, QString message);

    AppErrorType type() const { return type_; }
    const QString& message() const { return message_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    AppErrorType type_;
    QString message_;
    std::string what_;
};
