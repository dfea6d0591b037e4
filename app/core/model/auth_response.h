#pragma once

#include "model/json_map.h"
#include "model/user.h"

// The answer of an authentication request. Only the user is kept: the sign-in flow reads the
// tokens itself, so no token ever sits in a record that can be serialised.
struct AuthResponse {
    User user;

    // Throws ModelParseError unless "accessToken" is a string and "user" a valid User object.
    static AuthResponse fromJson(const JsonMap& json);
    JsonMap toJson() const;

    friend bool operator==(const AuthResponse&, const AuthResponse&) = default;
};
