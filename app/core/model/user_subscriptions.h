#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// One entry of the user's subscription history.
struct UserSubscription {
    qint64 id = 0;
    qint64 userId = 0;
    std::optional<qint64> planId;
    std::optional<QString> planName;
    std::optional<QString> subscription; // state of that subscription
    std::optional<QString> startedAt;
    std::optional<QString> endsAt;
    std::optional<qint64> priceCents;
    std::optional<QString> currency;
    std::optional<qint64> trafficLimit; // bytes
    std::optional<QString> stripeSubscriptionId;
    std::optional<QString> stripePriceId;
    std::optional<QString> notes;
    std::optional<QString> paymentType;

    // Throws ModelParseError when "id" or "user_id" is missing or a field has the wrong type.
    static UserSubscription fromJson(const JsonMap& json);
    JsonMap toJson() const;

    friend bool operator==(const UserSubscription&, const UserSubscription&) = default;
};
