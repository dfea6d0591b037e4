#pragma once

#include "route-helper/exit_codes.h"

#include <stdexcept>
#include <string>

namespace zuvo::route_helper {

// A failure that ends the run with its exit code; the message goes to standard error.
class HelperError : public std::runtime_error {
public:
    HelperError(ExitCode code, const std::string& message)
        : std::runtime_error(message), code_(code) {}

    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};

} // namespace zuvo::route_helper
