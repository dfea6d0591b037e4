#pragma once

#include "backend_server.h"
#include "seed.h"

#include <stdexcept>
#include <string>

namespace zuvo::devbackend {

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    BackendConfig config;
    bool seed = false;
    SeedOptions seedOptions;
    bool help = false;
};

// dev-backend --listen HOST:PORT --db FILE [--seed] [--admin-email E] [--admin-password P]
//             [--user-email E] [--user-password P] [--access-code C] [--token-minutes N]
//             [--probe-listen HOST:PORT] [--return-origin ORIGIN]...
// Each option takes its value as the next argument or after "=". Throws CommandLineError.
CommandLine parseCommandLine(int argc, const char* const* argv);

// "HOST:PORT", "[IPv6]:PORT"; port 0 picks a free port.
ListenAddress parseListenAddress(const std::string& text);

std::string usageText();

} // namespace zuvo::devbackend
