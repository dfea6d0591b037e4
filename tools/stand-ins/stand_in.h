#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// What the two stand-in executables share: their control file, the record of the argument
// vectors they received, and the arguments themselves as UTF-8.
namespace zuvo::standin {

class StandIn {
public:
    // `name` is "xray" or "pathmender": the control file is <folder>/<name>.control and the
    // calls are appended to <folder>/<name>.calls.
    StandIn(std::string name, int argc, char** argv);

    const std::vector<std::string>& arguments() const { return arguments_; }

    // The value of `key`, preferring "<scope>.<key>" when a scope (the route verb) is given.
    std::optional<std::string> setting(const std::string& key, const std::string& scope = {}) const;
    std::optional<int> numberSetting(const std::string& key, const std::string& scope = {}) const;

    // Appends the argument vector (the program name left out) as one JSON array line, and the
    // process id as one line to <folder>/<name>.pids.
    void recordCall() const;

    // Appends the configuration text read (null when none could be read) as one JSON line
    // to <folder>/<name>.configs.
    void recordConfiguration(const std::optional<std::string>& text) const;

private:
    void appendRecord(const char* extension, const nlohmann::json& record) const;

    std::string name_;
    std::filesystem::path folder_;
    std::vector<std::string> arguments_;
    std::map<std::string, std::string> settings_;
};

void sleepMilliseconds(int milliseconds);
[[noreturn]] void waitUntilTerminated();

} // namespace zuvo::standin
