#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// A registered device as the administration console lists it; also the answer of every change
// made to one. Its members are typed strictly: a wrong type fails the whole answer.
struct AdminDevice {
    qint64 id = 0;
    QString deviceUid; // sent by the client at registration
    std::optional<qint64> userId;
    std::optional<QString> userName; // the attached user's name, shown in the list
    std::optional<QString> platform;
    std::optional<QString> xrayClientUuid; // engine client id of the device
    std::optional<QString> xrayEmail;      // engine account label of the device
    qint64 downloadBytes = 0;
    qint64 uploadBytes = 0;
    std::optional<QString> lastSeenAt; // as the backend sends it
    bool active = false;

    // Throws ModelParseError when "id" is missing or a member has the wrong JSON type.
    static AdminDevice fromJson(const JsonMap& json);
    // The editable members, without "id"; absent ones as null.
    JsonMap toJson() const;

    friend bool operator==(const AdminDevice&, const AdminDevice&) = default;
};
