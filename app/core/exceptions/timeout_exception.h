#pragma once

#include <stdexcept>

// A time limit ran out before an answer came; the request paths translate their own
// time-outs, this is what any other bounded wait throws.
class TimeoutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
