#pragma once

#include <exception>

// A native channel's reply did not arrive within the caller's time-out; a late reply is
// dropped.
class ChannelTimeoutException : public std::exception {
public:
    const char* what() const noexcept override { return "Native channel call timed out."; }
};
