/*
 * Turns a VPN channel error code into its qualified text, and builds each VpnChannelException's
 * what() once at construction. That text is made from the code text, the user sentence and the
 * technical text.
 */
#include "exceptions/vpn_channel_exception.h"

QString errorCodeText(VpnChannelErrorCode code) {
    // Starts as nativeFailure, so that value (whose case only breaks) and any value outside the
    // enumeration both yield that name.
    const char* name = "nativeFailure";
    switch (code) {
    case VpnChannelErrorCode::methodUnavailable:
        name = "methodUnavailable";
        break;
    case VpnChannelErrorCode::permissionDenied:
        name = "permissionDenied";
        break;
    case VpnChannelErrorCode::timeout:
        name = "timeout";
        break;
    case VpnChannelErrorCode::engineStartFailed:
        name = "engineStartFailed";
        break;
    case VpnChannelErrorCode::helperStartFailed:
        name = "helperStartFailed";
        break;
    case VpnChannelErrorCode::helperStopFailed:
        name = "helperStopFailed";
        break;
    case VpnChannelErrorCode::invalidNativeResponse:
        name = "invalidNativeResponse";
        break;
    case VpnChannelErrorCode::nativeFailure:
        break;
    }
    return QStringLiteral("VpnChannelErrorCode.") + QLatin1String(name);
}

VpnChannelException::VpnChannelException(VpnChannelErrorCode code, QString userMessage,
                                         QString technical)
    : code_(code), userMessage_(std::move(userMessage)), technical_(std::move(technical)) {
    // Example: timeout, "Try again" and an empty technical text give
    // "VpnChannelException(VpnChannelErrorCode.timeout, Try again, none)".
    what_ = QStringLiteral("VpnChannelException(%1, %2, %3)")
                .arg(errorCodeText(code_), userMessage_,
                     technical_.isEmpty() ? QStringLiteral("none") : technical_)
                .toStdString();
}
