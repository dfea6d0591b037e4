#pragma once

#include <stdexcept>

// Text that does not have the expected form: undecodable bytes, a damaged stored value,
// an answer without the members it must carry.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
