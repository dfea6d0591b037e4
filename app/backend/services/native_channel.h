#pragma once

#include "channel/method_channel.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The UI side of a native method channel. A call is handed to the channel thread of the
// native registry and the awaiting coroutine resumes on the GUI thread with the reply.

// The native handler answered with an error.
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
    nlohmann::json details_;
    std::string what_;
};

// No handler is registered for the channel, or it does not implement the method.
class MissingPluginException : public std::exception {
public:
    explicit MissingPluginException(QString text);
    const char* what() const noexcept override;
    const QString& text() const { return text_; }

private:
    QString text_;
    std::string what_;
};

// The reply did not arrive within the caller's time-out; a late reply is dropped.
class ChannelTimeoutException : public std::exception {
public:
    const char* what() const noexcept override { return "Native channel call timed out."; }
};

class NativeChannel {
public:
    // The registry the host program fills; tests install their own. Not owned.
    static void setRegistry(zuvo::channel::ChannelRegistry* registry);
    static zuvo::channel::ChannelRegistry* registry();

    explicit NativeChannel(QString name);

    const QString& name() const { return name_; }

    // Throws PlatformException, MissingPluginException or ChannelTimeoutException.
    QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json arguments,
                                             std::chrono::milliseconds timeout);

private:
    QString name_;
};
