/*
 * Keeps login sessions and their tokens. There is a session row per login and token rows keyed by
 * a digest, each tied to one session. Every lookup joins the token to its session, so revoking the
 * session disables all its tokens at once. Access lookups also drop expired tokens, while refresh
 * lookups return expiry, used and revoked facts for the caller to judge. purgeExpired removes
 * expired tokens first, then the sessions left without any token.
 */
#include "storage/token_repository.h"

#include "storage/database.h"

namespace zuvo::devbackend {
namespace {

std::string_view kindName(TokenKind kind) {
    // Any kind other than access maps to "refresh". Both strings are the values the tokens.kind
    // CHECK admits.
    return kind == TokenKind::access ? "access" : "refresh";
}

} // namespace

std::int64_t TokenRepository::createSession(std::int64_t userId, std::int64_t now) {
    Statement insert =
        connection_.prepare("INSERT INTO sessions (user_id, created_at) VALUES (?, ?)");
    insert.bindAll(userId, now);
    insert.run();
    return connection_.lastInsertId();
}

void TokenRepository::revokeSession(std::int64_t sessionId, std::int64_t now) {
    Statement update = connection_.prepare(
        "UPDATE sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL");
    update.bindAll(now, sessionId);
    update.run();
}

void TokenRepository::addToken(const std::string& digest, std::int64_t sessionId, TokenKind kind,
                               std::int64_t expiresAt) {
    Statement insert = connection_.prepare(
        "INSERT INTO tokens (token_hash, session_id, kind, expires_at) VALUES (?, ?, ?, ?)");
    insert.bindAll(digest, sessionId, kindName(kind), expiresAt);
    insert.run();
}

std::optional<TokenOwner> TokenRepository::findAccess(const std::string& digest, std::int64_t now) {
    Statement query = connection_.prepare(
        "SELECT s.user_id, s.id FROM tokens t JOIN sessions s ON s.id = t.session_id "
        "WHERE t.token_hash = ? AND t.kind = 'access' AND t.expires_at > ? AND s.revoked_at IS "
        "NULL");
    query.bindAll(digest, now);
    if (!query.step())
        return std::nullopt;
    return TokenOwner{query.integer(0), query.integer(1)};
}

std::optional<RefreshTokenRecord> TokenRepository::findRefresh(const std::string& digest) {
    // Nothing is filtered on expiry, use or revocation. The row comes back even then, with those
    // facts as values.
    Statement query = connection_.prepare(
        "SELECT s.user_id, s.id, t.expires_at, t.used_at IS NOT NULL, s.revoked_at IS NOT NULL "
        "FROM tokens t JOIN sessions s ON s.id = t.session_id "
        "WHERE t.token_hash = ? AND t.kind = 'refresh'");
    query.bind(1, digest);
    if (!query.step())
        return std::nullopt;
    return RefreshTokenRecord{TokenOwner{query.integer(0), query.integer(1)}, query.integer(2),
                              query.boolean(3), query.boolean(4)};
}

void TokenRepository::markUsed(const std::string& digest, std::int64_t now) {
    // Sets used_at even if it is already set, replacing the earlier time.
    Statement update = connection_.prepare("UPDATE tokens SET used_at = ? WHERE token_hash = ?");
    update.bindAll(now, digest);
    update.run();
}

void TokenRepository::purgeExpired(std::int64_t now) {
    // `<= now` is the exact complement of findAccess's `> now`, so a token is either still usable
    // or purged.
    Statement tokens = connection_.prepare("DELETE FROM tokens WHERE expires_at <= ?");
    tokens.bind(1, now);
    tokens.run();
    // Runs after the token delete, so a session whose last token just expired goes in the same
    // call. A session created but not yet given a token is removed too.
    Statement sessions = connection_.prepare("DELETE FROM sessions WHERE NOT EXISTS (SELECT 1 FROM "
                                             "tokens WHERE tokens.session_id = sessions.id)");
    sessions.run();
}

} // namespace zuvo::devbackend
