#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// One entry of the backend's audit log: who changed what, from where, and the values before
// and after the change.
struct AdminAuditLog {
    std::optional<QString> action;
    std::optional<QString> auditableType; // kind of the changed record
    std::optional<JsonMap> auditableId;   // id of the changed record, any JSON value
    std::optional<JsonMap> userId;        // acting user, any JSON value
    std::optional<QString> ipAddress;     // caller's address
    std::optional<QString> createdAt;     // as the backend sends it
    std::optional<JsonMap> oldValues;     // an object; anything else counts as absent
    std::optional<JsonMap> newValues;     // likewise

    // Throws ModelParseError when "id" is missing or a text member has the wrong JSON type.
    static AdminAuditLog fromJson(const JsonMap& json);

    friend bool operator==(const AdminAuditLog&, const AdminAuditLog&) = default;
};
