#pragma once

#include "backend_context.h"
#include "domain/token_service.h"
#include "http/json.h"
#include "http/request_fields.h"
#include "storage/records.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

// Device uids are what the client derives from the machine id: printable ASCII, no blanks.
std::optional<std::string> readDeviceUid(RequestFields& fields, bool required);

// Adds the password rule's sentence to `fields` when `password` breaks it.
void checkNewPassword(RequestFields& fields, const std::string& key, const std::string& password);

// The signed-in account with up-to-date usage, as the client reads it.
Json currentUserJson(BackendContext& backend, Connection& connection, const UserRecord& user);
// The admin console's view of a user with up-to-date usage.
Json adminUserView(BackendContext& backend, Connection& connection, const UserRecord& user);

// The answer of a successful sign-in, code log-in or sign-up.
Json authenticationAnswer(const IssuedTokens& tokens, Json user);

} // namespace zuvo::devbackend
