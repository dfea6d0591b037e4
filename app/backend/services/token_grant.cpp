/*
 * Builds a TokenGrant from a sign-in or refresh answer map and checks token text: trimmedText and
 * minutesOf read the three members independently, and fromAnswer only combines them, so a
 * malformed lifetime fails the whole answer.
 */
#include "services/token_grant.h"

#include "exceptions/api_exception.h"
#include "exceptions/error_sentences.h"
#include "model/json_fields.h"

#include <algorithm>
#include <cmath>

namespace {

QString trimmedText(const JsonMap& answer, const char* key) {
    const auto found = answer.find(key);
    return found == answer.end() ? QString() : json_fields::textForm(*found).trimmed();
}

qint64 minutesOf(const JsonMap& answer) {
    const auto found = answer.find("expiresInMinutes");
    // A missing or JSON-null lifetime falls back to the default instead of failing.
    if (found == answer.end() || found->is_null())
        return TokenGrant::kDefaultLifetimeMinutes;
    if (!found->is_number())
        throw ApiException(ApiErrorType::malformedResponse,
                           error_sentences::invalidAuthenticationData);
    // Bounded to a year so that an absurd answer cannot overflow the expiry.
    return static_cast<qint64>(std::trunc(std::clamp(found->get<double>(), 0.0, 525600.0)));
}

} // namespace

TokenGrant TokenGrant::fromAnswer(const JsonMap& answer) {
    return TokenGrant{trimmedText(answer, "accessToken"), trimmedText(answer, "refreshToken"),
                      minutesOf(answer)};
}

bool TokenGrant::isWellFormedToken(const QString& token) {
    return !token.isEmpty() && std::all_of(token.cbegin(), token.cend(), [](QChar c) {
        // Each character must lie strictly between space and DEL, so spaces, control characters,
        // CR or LF and any non-ASCII character reject the token.
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
}
