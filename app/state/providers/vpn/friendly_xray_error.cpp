/*
 * Maps an engine error text to a user sentence by scanning a fixed rule table in order for
 * case-insensitive substrings, and falls back to a generic sentence when nothing matches.
 */
#include "providers/vpn/friendly_xray_error.h"

#include <array>

namespace {

// A rule matches when the text holds `contains` and also holds `alsoContains` when that is set.
struct Rule {
    const char* contains;
    const char* alsoContains; // may be null
    const char* sentence;
};

// First match wins.
constexpr std::array kRules{
    Rule{"reality", "verification", "The VPN server security verification failed."},
    Rule{"connection refused", nullptr, "The VPN server refused the connection."},
    Rule{"timeout", nullptr, "The VPN server did not respond in time."},
    Rule{"deadline exceeded", nullptr, "The VPN server did not respond in time."},
    Rule{"invalid user", nullptr, "The VPN account was rejected by the server."},
    Rule{"invalid uuid", nullptr, "The VPN account was rejected by the server."},
    Rule{"failed to dial", nullptr, "The VPN could not reach the selected server."},
};

} // namespace

QString friendlyXrayError(const QString& engineText) {
    // Lowercased once, so the all-lowercase rule strings match any casing; "Reality ...
    // Verification" hits the first rule.
    const QString text = engineText.toLower();
    for (const Rule& rule : kRules) {
        if (text.contains(QLatin1String(rule.contains)) &&
            (!rule.alsoContains || text.contains(QLatin1String(rule.alsoContains))))
            return QString::fromLatin1(rule.sentence);
    }
    return QStringLiteral("The VPN engine started, but the secure tunnel could not connect.");
}
