#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

enum class TokenKind { access, refresh };

struct TokenOwner {
    std::int64_t userId = 0;
    std::int64_t sessionId = 0;
};

struct RefreshTokenRecord {
    TokenOwner owner;
    std::int64_t expiresAt = 0;
    bool used = false;
    bool sessionRevoked = false;
};

// Sign-in sessions and their tokens. Only SHA-256 digests of tokens are stored.
class TokenRepository {
public:
    explicit TokenRepository(Connection& connection) : connection_(connection) {}

    std::int64_t createSession(std::int64_t userId, std::int64_t now);
    void revokeSession(std::int64_t sessionId, std::int64_t now);
    void addToken(const std::string& digest, std::int64_t sessionId, TokenKind kind,
                  std::int64_t expiresAt);

    // The owner of a live access token: known, unexpired, its session not revoked.
    std::optional<TokenOwner> findAccess(const std::string& digest, std::int64_t now);
    // A refresh token as stored, whatever its state.
    std::optional<RefreshTokenRecord> findRefresh(const std::string& digest);
    void markUsed(const std::string& digest, std::int64_t now);

    void purgeExpired(std::int64_t now);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
