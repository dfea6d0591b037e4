#pragma once

#include <stdexcept>

// A socket or HTTP client failure (refused, reset, host not found) that no request path
// has translated yet.
class NetworkException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
