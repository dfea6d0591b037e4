#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::client {

// A configuration that cannot become a runtime configuration. what() is the text the
// channel answers with: our own sentences or the JSON library's message.
class RuntimeConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Allow mode with no application would send everything through the tunnel, the client
// program included; it becomes block mode with the client program as the one exception.
void normalizeAppFilter(std::string& mode, std::vector<std::string>& applications,
                        std::string_view ownExecutable);
// Same, with the running executable as the own one.
void normalizeAppFilter(std::string& mode, std::vector<std::string>& applications);

// Rewrites the UI's engine configuration: the tunnel rule, the application rule of the mode
// and the BitTorrent block rule, over outbounds reduced to proxy, direct and block. Returns
// compact JSON with sorted members. Throws RuntimeConfigError.
std::string buildRuntimeConfig(std::string_view baseConfig, std::string_view mode,
                               const std::vector<std::string>& applications);

} // namespace zuvo::client
