/*
 * Turns a request's bearer token into its signed-in user. The token is read from the Authorization
 * header, or from X-Authorization when that gives none, and is then looked up through the token
 * service inside one database transaction.
 */
#include "domain/request_authenticator.h"

#include "backend_context.h"
#include "http/http_error.h"
#include "storage/user_repository.h"

namespace zuvo::devbackend {
namespace {

// The scheme is matched in any letter case. A header no longer than "Bearer " itself gives an
// empty text, so a bare scheme counts as no token.
std::string tokenOf(const std::string& header) {
    constexpr std::string_view kScheme = "Bearer ";
    if (header.size() <= kScheme.size())
        return {};
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i]))) {
            return {};
        }
    }
    return trimmed(std::string_view(header).substr(kScheme.size()));
}

} // namespace

std::string bearerToken(const RequestContext& context) {
    std::string token = tokenOf(context.header("Authorization"));
    // X-Authorization is read only when Authorization yields no token.
    return token.empty() ? tokenOf(context.header("X-Authorization")) : token;
}

AuthenticatedCaller RequestAuthenticator::operator()(const RequestContext& context) const {
    const std::string token = bearerToken(context);
    if (token.empty())
        throw HttpError::unauthorized("Authentication is required.");
    // Both lookups share one transaction. Either one failing gives nullopt, so an unknown token
    // and a token whose user is gone end in the same 401.
    auto caller = backend_.database.transaction(
        [&](Connection& connection) -> std::optional<AuthenticatedCaller> {
            const auto owner = backend_.tokens.ownerOfAccessToken(connection, token);
            if (!owner)
                return std::nullopt;
            auto user = UserRepository(connection).findById(owner->userId);
            if (!user)
                return std::nullopt;
            return AuthenticatedCaller{std::move(*user), owner->sessionId};
        });
    if (!caller)
        throw HttpError::unauthorized("Your session has expired. Please sign in again.");
    // The active check comes after the lookup, so a disabled account with a valid token gets 403
    // rather than 401.
    if (!caller->user.active)
        throw HttpError::forbidden("This account has been disabled.");
    return std::move(*caller);
}

} // namespace zuvo::devbackend
