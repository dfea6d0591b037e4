/*
 * Reads an authentication answer, checking that accessToken is a string without keeping it, and
 * writes back only the user, so its JSON form carries no token.
 */
#include "model/auth_response.h"

#include "model/json_fields.h"
#include "model/model_parse_error.h"

namespace {
constexpr const char* kRecord = "AuthResponse";
}

AuthResponse AuthResponse::fromJson(const JsonMap& json) {
    json_fields::requireObject(json, kRecord);
    const auto token = json.find("accessToken");
    if (token == json.end() || !token->is_string())
        throw ModelParseError("AuthResponse: \"accessToken\" must be a string");
    const auto user = json.find("user");
    if (user == json.end() || !user->is_object())
        throw ModelParseError("AuthResponse: \"user\" must be an object");
    return AuthResponse{User::fromJson(*user)};
}

JsonMap AuthResponse::toJson() const {
    // With no accessToken written, this form does not read back through fromJson.
    return {{"user", user.toJson()}};
}
