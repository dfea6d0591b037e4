#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace zuvo::route_helper::testing {

struct CommandResult {
    int exitCode = -1;  // 128 + N for a death by signal N
    std::string output; // standard output and standard error together
};

// Runs a program (looked up in PATH, no shell) to its end and collects what it printed; one
// still running after `limit` is killed and reported as such.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

// runCommand that must succeed: throws with the command and its output otherwise.
std::string runChecked(const std::vector<std::string>& arguments);

} // namespace zuvo::route_helper::testing
