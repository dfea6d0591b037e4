#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// A user account as the administration console lists it; also the answer of creating a user
// and of switching one on or off. Every member is read loosely.
struct AdminUser {
    qint64 id = 0;
    QString uuid;                // the user's engine client id
    std::optional<QString> code; // login code
    QString name;
    QString email;
    bool active = false;
    std::optional<qint64> planId;
    std::optional<QString> subscription; // subscription state text
    qint64 trafficUsed = 0;              // bytes
    qint64 trafficLimit = 0;             // bytes
    qint64 devicesCount = 0;
    qint64 downloadBytes = 0;
    qint64 uploadBytes = 0;

    // Throws ModelParseError only when json is not an object.
    static AdminUser fromJson(const JsonMap& json);
    // All thirteen members; absent ones as null.
    JsonMap toJson() const;

    friend bool operator==(const AdminUser&, const AdminUser&) = default;
};
