#pragma once

#include "clock.h"
#include "storage/token_repository.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zuvo::devbackend {

class Connection;

struct IssuedTokens {
    std::string accessToken;
    std::string refreshToken;
    int expiresInMinutes = 0;
};

// Issues, rotates and checks the bearer tokens of sign-in sessions. Tokens are 256-bit random
// values; the database keeps only their SHA-256 digests.
class TokenService {
public:
    static constexpr std::chrono::hours kRefreshLifetime{24 * 30};

    TokenService(const Clock& clock, std::chrono::minutes accessLifetime);

    int accessMinutes() const { return static_cast<int>(accessLifetime_.count()); }

    // Opens a new session for the user.
    IssuedTokens issue(Connection& connection, std::int64_t userId) const;
    // Spends a refresh token (once) and hands out the next pair in the same session; nothing for
    // an unknown, used, expired or revoked token. A used one presented again means a copy of it
    // is in other hands: the whole session ends, the tokens issued after it included.
    std::optional<std::pair<std::int64_t, IssuedTokens>>
    rotate(Connection& connection, const std::string& refreshToken) const;
    std::optional<TokenOwner> ownerOfAccessToken(Connection& connection,
                                                 const std::string& accessToken) const;
    void revokeSession(Connection& connection, std::int64_t sessionId) const;

private:
    IssuedTokens issueInSession(Connection& connection, std::int64_t sessionId) const;

    const Clock& clock_;
    std::chrono::minutes accessLifetime_;
};

} // namespace zuvo::devbackend
