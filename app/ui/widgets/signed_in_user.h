#pragma once

#include "model/user.h"

#include <QVariant>
#include <optional>

// The signed-in user as a view hands it over: AuthProvider.user (a userView), a map of the
// user's JSON members, or null/undefined for a guest.
std::optional<User> signedInUser(const QVariant& value);
