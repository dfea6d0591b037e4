#pragma once

#include <QString>
#include <exception>
#include <string>

// Failure classes of the native VPN channel.
enum class VpnChannelErrorCode {
    methodUnavailable,
    permissionDenied,
    timeout,
    engineStartFailed,
    helperStartFailed,
    helperStopFailed,
    invalidNativeResponse,
    nativeFailure,
};

// "VpnChannelErrorCode." followed by the value's name.
QString errorCodeText(VpnChannelErrorCode code);

// A failure of the native VPN channel: a class, an English sentence shown to the user as it is,
// and a technical text for the log only (may be empty).
class VpnChannelException : public std::exception {
public:
    VpnChannelException(VpnChannelErrorCode code, QString userMessage, QString technical = {});

    VpnChannelErrorCode code() const { return code_; }
    const QString& userMessage() const { return userMessage_; }
    const QString& technical() const { return technical_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    VpnChannelErrorCode code_;
    QString userMessage_;
    QString technical_;
    std::string what_;
};
