#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// A subscription plan as the administration console edits it. Its members are typed
// strictly: a wrong type fails the whole answer.
struct AdminPlan {
    qint64 id = 0;
    QString key;
    QString name;
    qint64 priceCents = 0;
    std::optional<QString> currency;
    std::optional<QString> interval;      // billing interval
    std::optional<QString> stripePriceId; // price id at the payment provider
    qint64 trafficLimit = 0;              // bytes
    qint64 devicesNumber = 0;             // devices allowed

    // Throws ModelParseError when "id" is missing or a member has the wrong JSON type.
    static AdminPlan fromJson(const JsonMap& json);
    // Every member but "id"; absent ones as null.
    JsonMap toJson() const;

    friend bool operator==(const AdminPlan&, const AdminPlan&) = default;
};
