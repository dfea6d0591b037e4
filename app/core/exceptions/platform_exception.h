/*
 * Declares the exception a native channel's error answer becomes: a required code, an optional
 * message and free-form JSON details. The what() text is fixed at construction.
 */
#pragma once

#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// A native method channel's handler answered with an error.
class PlatformException : public std::exception {
public:
    PlatformException(QString code, std::optional<QString> message, nlohmann::json details);
    const char* what() const noexcept override;

    const QString& code() const { return code_; }
    const std::optional<QString>& message() const { return message_; }
    const nlohmann::json& details() const { return details_; }

private:
    QString code_;
    std::optional<QString> message_;
    // Any JSON value; a null one is written as null in what().
    nlohmann::json details_;
    std::string what_;
};
