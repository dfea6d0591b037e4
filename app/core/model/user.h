#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// The signed-in account, from /api/me and the "user" member of authentication answers.
struct User {
    qint64 id = 0;
    QString uuid;                // the engine client identifier of the user
    std::optional<QString> code; // access code for log-in by code
    QString name;
    QString email;
    bool active = false;
    bool isAdmin = false;
    std::optional<qint64> trafficUsed;   // bytes
    std::optional<qint64> trafficLimit;  // bytes
    std::optional<QString> subscription; // "active", "free", ...
    std::optional<qint64> planId;
    std::optional<QString> stripeCustomerId;
    std::optional<QString> stripeSubscriptionId;
    std::optional<QString> subscriptionStartedAt;
    std::optional<QString> subscriptionEndsAt;
    std::optional<QString> subscriptionRenewedAt;
    std::optional<QString> subscriptionCanceledAt;

    // Throws ModelParseError when "id" is missing or a strict field has the wrong type.
    static User fromJson(const JsonMap& json);
    JsonMap toJson() const;

    friend bool operator==(const User&, const User&) = default;
};
