#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zuvo::devbackend {

struct BackendContext;

struct SeedOptions {
    std::optional<std::string> adminEmail;
    std::optional<std::string> adminPassword;
    std::optional<std::string> userEmail;
    std::optional<std::string> userPassword;
    std::optional<std::string> accessCode;
};

struct SeedReport {
    bool seeded = false;
    // Lines for the operator. Generated passwords and codes appear here once; values given on
    // the command line are not repeated.
    std::vector<std::string> lines;
};

// Fills an empty database with an administrator, a user, an access-code user, three plans and
// seven servers. A database that already holds users is left as it is.
SeedReport seedIfEmpty(BackendContext& backend, const SeedOptions& options);

} // namespace zuvo::devbackend
