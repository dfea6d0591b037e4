/*
 * Shared helpers for route handlers: reading a device uid, adding password-rule errors, and
 * building the JSON for the signed-in user, the admin view of a user and a sign-in answer. The two
 * user builders take the caller's connection, so usage and plan standing are read through the same
 * connection the handler already uses.
 */
#include "routes/route_helpers.h"

#include "domain/account_rules.h"
#include "domain/plan_standing.h"
#include "domain/record_json.h"
#include "storage/user_repository.h"

#include <algorithm>

namespace zuvo::devbackend {
namespace {

// Length limit handed to the field reader for device_uid.
constexpr std::size_t kMaxDeviceUidLength = 191;

} // namespace

std::optional<std::string> readDeviceUid(RequestFields& fields, bool required) {
    std::optional<std::string> uid;
    if (required) {
        uid = fields.requiredText("device_uid", kMaxDeviceUidLength);
    } else {
        uid = fields.optionalText("device_uid", kMaxDeviceUidLength);
    }
    // Returns nothing both when the reader already recorded an error and when the field is absent
    // or empty, so hasError is what tells a bad uid from a missing one.
    if (fields.hasError("device_uid") || !uid || uid->empty())
        return std::nullopt;
    // Only bytes 0x21 through 0x7E pass: a space, a control byte, and any byte of 0x7F and above
    // (every byte of a multi-byte UTF-8 character) fail, whether char is signed or not.
    if (!std::all_of(uid->begin(), uid->end(), [](char c) { return c > 0x20 && c < 0x7f; })) {
        fields.addError("device_uid",
                        "The device uid may only contain printable characters without blanks.");
        return std::nullopt;
    }
    return uid;
}

void checkNewPassword(RequestFields& fields, const std::string& key, const std::string& password) {
    // An earlier error on the same key, such as a missing field, wins, so this adds at most one
    // message per key.
    if (fields.hasError(key))
        return;
    if (const auto problem = passwordProblem(password))
        fields.addError(key, *problem);
}

Json currentUserJson(BackendContext& backend, Connection& connection, const UserRecord& user) {
    // Traffic is advanced before usage is read, so the usage in the answer follows that step.
    backend.traffic.advance(connection);
    const std::int64_t now = backend.clock.nowSeconds();
    return userJson(user, UserRepository(connection).usage(user.id),
                    planStanding(connection, user, now), now);
}

Json adminUserView(BackendContext& backend, Connection& connection, const UserRecord& user) {
    // Unlike currentUserJson, traffic is not advanced first, so usage is as last recorded.
    const std::int64_t now = backend.clock.nowSeconds();
    return adminUserJson(user, UserRepository(connection).usage(user.id),
                         planStanding(connection, user, now), now);
}

Json authenticationAnswer(const IssuedTokens& tokens, Json user) {
    return Json{{"accessToken", tokens.accessToken},
                {"refreshToken", tokens.refreshToken},
                {"tokenType", "Bearer"},
                {"expiresInMinutes", tokens.expiresInMinutes},
                {"user", std::move(user)}};
}

} // namespace zuvo::devbackend
