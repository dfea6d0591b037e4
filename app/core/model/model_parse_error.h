#pragma once

#include <stdexcept>
#include <string>

// A backend record whose JSON breaks one of its strict rules (wrong type, missing required key).
// Deliberately not an ApiException: callers report it as an unexpected answer.
class ModelParseError : public std::runtime_error {
public:
    explicit ModelParseError(const std::string& what) : std::runtime_error(what) {}
};
