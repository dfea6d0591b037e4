#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// A purchasable plan, an item of /api/plans.
struct Plan {
    std::optional<qint64> id;
    QString key;
    QString name;
    qint64 priceCents = 0;
    QString currency;
    QString interval;         // billing period as the backend names it
    QString stripePriceId;    // sent as "price_id" to start a checkout
    qint64 trafficLimit = 0;  // bytes
    qint64 devicesNumber = 0; // devices allowed

    // Throws ModelParseError when a strict field has the wrong type.
    static Plan fromJson(const JsonMap& json);
    JsonMap toJson() const;

    friend bool operator==(const Plan&, const Plan&) = default;
};
