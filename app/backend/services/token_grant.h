#pragma once

#include "model/api_response.h"

#include <QDateTime>
#include <QString>

// The session that a sign-in or a token refresh answer hands out. Both answers carry the same
// three members; the callers decide what a missing token means for them.
struct TokenGrant {
    static constexpr qint64 kDefaultLifetimeMinutes = 15;

    QString accessToken;  // text form of "accessToken", trimmed; empty when missing
    QString refreshToken; // text form of "refreshToken", trimmed; empty when missing
    qint64 lifetimeMinutes = kDefaultLifetimeMinutes;

    bool hasBothTokens() const { return !accessToken.isEmpty() && !refreshToken.isEmpty(); }
    // Both tokens present and made of visible ASCII only: they travel in header lines, where
    // anything else could end the line and start a header of its own.
    bool hasWellFormedTokens() const {
        return isWellFormedToken(accessToken) && isWellFormedToken(refreshToken);
    }
    static bool isWellFormedToken(const QString& token);
    QDateTime expiresAt(const QDateTime& now) const { return now.addSecs(lifetimeMinutes * 60); }

    // "expiresInMinutes" is a number cut to whole minutes, the default when missing or null;
    // any other value fails with ApiException(malformedResponse).
    static TokenGrant fromAnswer(const JsonMap& answer);
};
