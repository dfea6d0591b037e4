/*
 * Issues and rotates sign-in tokens through the token repository. Each access and refresh pair is
 * random and is stored only as SHA-256 digests, together with its session id and expiry. Every
 * check hashes the presented token before looking it up. Sessions group the pairs, so revoking a
 * session ends every token in it.
 */
#include "domain/token_service.h"

#include "security/secure_random.h"
#include "security/sha256.h"
#include "storage/token_repository.h"

namespace zuvo::devbackend {

TokenService::TokenService(const Clock& clock, std::chrono::minutes accessLifetime)
    : clock_(clock), accessLifetime_(accessLifetime) {}

IssuedTokens TokenService::issue(Connection& connection, std::int64_t userId) const {
    TokenRepository tokens(connection);
    const std::int64_t now = clock_.nowSeconds();
    // Expired rows are purged here only, when a new session opens; rotation and lookup leave them
    // in place.
    tokens.purgeExpired(now);
    return issueInSession(connection, tokens.createSession(userId, now));
}

std::optional<std::pair<std::int64_t, IssuedTokens>>
TokenService::rotate(Connection& connection, const std::string& refreshToken) const {
    TokenRepository tokens(connection);
    const std::string digest = sha256Hex(refreshToken);
    const std::int64_t now = clock_.nowSeconds();
    const auto token = tokens.findRefresh(digest);
    if (!token)
        return std::nullopt;
    // Reuse is checked before expiry, so a used refresh token presented again revokes its session
    // even once it has expired.
    if (token->used) {
        tokens.revokeSession(token->owner.sessionId, now);
        return std::nullopt;
    }
    if (token->expiresAt <= now || token->sessionRevoked)
        return std::nullopt;
    // Only the refresh token is spent, and the new pair joins the same session id.
    tokens.markUsed(digest, now);
    return std::make_pair(token->owner.userId, issueInSession(connection, token->owner.sessionId));
}

std::optional<TokenOwner> TokenService::ownerOfAccessToken(Connection& connection,
                                                           const std::string& accessToken) const {
    return TokenRepository(connection).findAccess(sha256Hex(accessToken), clock_.nowSeconds());
}

void TokenService::revokeSession(Connection& connection, std::int64_t sessionId) const {
    TokenRepository(connection).revokeSession(sessionId, clock_.nowSeconds());
}

IssuedTokens TokenService::issueInSession(Connection& connection, std::int64_t sessionId) const {
    TokenRepository tokens(connection);
    const std::int64_t now = clock_.nowSeconds();
    // Both lifetimes count from the same now. For example, with 15 minutes the access token
    // expires at now + 900 s and the refresh token at now + 2,592,000 s (720 hours).
    IssuedTokens issued{randomToken(), randomToken(), accessMinutes()};
    tokens.addToken(sha256Hex(issued.accessToken), sessionId, TokenKind::access,
                    now +
                        std::chrono::duration_cast<std::chrono::seconds>(accessLifetime_).count());
    tokens.addToken(sha256Hex(issued.refreshToken), sessionId, TokenKind::refresh,
                    now +
                        std::chrono::duration_cast<std::chrono::seconds>(kRefreshLifetime).count());
    return issued;
}

} // namespace zuvo::devbackend
