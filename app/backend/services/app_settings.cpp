/*
 * Builds the process's deployment settings. Each URL or host comes from its environment variable
 * when that holds more than whitespace, and from the build default otherwise; instance() computes
 * them on first use and returns that same object afterwards.
 */
#include "services/app_settings.h"

#include "app_settings_defaults.h"

#include <QtGlobal>

// sizeof counts the literal's closing NUL, hence the minus one; a default key of any other length
// stops the build.
static_assert(sizeof(ZUVO_DEFAULT_SCRAMBLER_KEY) - 1 == 37,
              "the scrambler key must be 37 bytes long");

namespace {

// An unset variable and a whitespace-only one both fall back; a set value is used trimmed.
QString setting(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable).trimmed();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// The endpoints append "/api/..." to the base.
QString withoutTrailingSlash(QString url) {
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

AppSettings AppSettings::fromEnvironment() {
    return AppSettings{
        .backendBaseUrl =
            withoutTrailingSlash(setting("ZUVO_VPN_BACKEND_URL", ZUVO_DEFAULT_BACKEND_URL)),
        .probeHost = setting("ZUVO_VPN_PROBE_HOST", ZUVO_DEFAULT_PROBE_HOST),
        .traceUrl = setting("ZUVO_VPN_TRACE_URL", ZUVO_DEFAULT_TRACE_URL),
        .ipUrl = setting("ZUVO_VPN_IP_URL", ZUVO_DEFAULT_IP_URL),
        .scramblerKey = QByteArrayLiteral(ZUVO_DEFAULT_SCRAMBLER_KEY),
        .supportUrl = setting("ZUVO_VPN_SUPPORT_URL", ZUVO_DEFAULT_SUPPORT_URL),
    };
}

const AppSettings& AppSettings::instance() {
    static const AppSettings settings = fromEnvironment();
    return settings;
}
