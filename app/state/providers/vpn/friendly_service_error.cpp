#include "providers/vpn/friendly_service_error.h"

#include <QRegularExpression>

namespace {

// The native side's words for an exchange that did not get an answer.
const QRegularExpression kNotReached(
    QStringLiteral(R"((Cannot connect to ZuvoVPNService pipe|WriteFile to service failed|)"
                   R"(ReadFile from service failed)\. Error=(\d{1,10}))"));
// The service's refusal of an engine command or of a caller. A route helper's own exit code
// travels in the same form with "helper finished" and is not the service's.
const QRegularExpression kRefused(
    QStringLiteral(R"(ok=false;exitCode=(\d{1,10});message=(xray start finished|xray stopped|)"
                   R"(access denied))"));

// Codes both back ends report (Windows system error codes; POSIX maps onto them).
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kInvalidData = 13;
constexpr int kFileTooLarge = 223;
constexpr int kPipeBusy = 231;
constexpr int kTimeout = 1460;

QString accessDenied() {
#ifdef Q_OS_WIN
    return qtTrId("vpn.error.service_access_denied");
#else
    return qtTrId("vpn.error.service_access_denied_group");
#endif
}

QString engineMissing() {
#ifdef Q_OS_WIN
    return qtTrId("vpn.error.engine_missing");
#else
    // Where the package expects it; the path is not translated.
    return qtTrId("vpn.error.engine_missing_at").arg(QStringLiteral("/usr/libexec/zuvo-vpn/xray"));
#endif
}

QString notReachedSentence(const QString& stage, int code) {
    if (code == kAccessDenied)
        return accessDenied();
    if (code == kPipeBusy)
        return qtTrId("vpn.error.service_busy");
    if (code == kTimeout)
        return qtTrId("vpn.error.service_timeout");
    if (stage.startsWith(QLatin1String("Cannot connect")))
        return qtTrId("vpn.error.service_not_running");
    // Connected, then the service went away mid-request.
    return qtTrId("vpn.error.service_stopped_answering");
}

std::optional<QString> refusalSentence(int code, bool engineStart) {
    switch (code) {
    case kFileNotFound:
        // At engine start: the engine program (or the configuration it was given) is missing.
        return engineStart ? std::optional(engineMissing()) : std::nullopt;
    case kAccessDenied:
        return accessDenied();
    case kInvalidData:
        return qtTrId("vpn.error.config_invalid");
    case kFileTooLarge:
        return qtTrId("vpn.error.config_too_large");
    case kTimeout:
        return qtTrId("vpn.error.service_timeout");
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<ServiceFailure> friendlyServiceError(const QString& nativeText) {
    if (const auto match = kNotReached.match(nativeText); match.hasMatch()) {
        const int code = match.captured(2).toInt();
        const bool gone = code != kAccessDenied && code != kPipeBusy && code != kTimeout;
        return ServiceFailure{false, gone, code, notReachedSentence(match.captured(1), code)};
    }
    if (const auto match = kRefused.match(nativeText); match.hasMatch()) {
        const int code = match.captured(1).toInt();
        const bool engineStart = match.captured(2) == QLatin1String("xray start finished");
        if (auto sentence = refusalSentence(code, engineStart))
            return ServiceFailure{true, false, code, std::move(*sentence)};
    }
    return std::nullopt;
}

bool isServiceFailureSentence(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const char* id : {"vpn.error.service_not_running", "vpn.error.service_stopped_answering",
                           "vpn.error.service_busy", "vpn.error.service_timeout",
                           "vpn.error.config_invalid", "vpn.error.config_too_large"}) {
        if (text == qtTrId(id))
            return true;
    }
    return text == accessDenied() || text == engineMissing();
}
