#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zuvo::service {

// A configuration the service does not hand to the engine; what() says why, for the engine's
// output log.
class EngineConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The configuration the engine runs with: the client's JSON text with the engine's own log
// files (`log.error`, `log.access`) moved into the service's private folder. The engine runs
// with the service's rights, so the client must not choose where it writes, nor lead it into
// a link planted in the data folder. The text must be a JSON object nested at most 128 deep
// (comments allowed, as the engine allows them); the result is compact JSON with the members
// in their order. Throws EngineConfigError.
std::string engineRunConfig(std::string_view clientText,
                            const std::filesystem::path& privateFolder);

} // namespace zuvo::service
