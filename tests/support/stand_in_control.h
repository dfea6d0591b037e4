#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::test_support {

enum class StandIn { Engine, RouteHelper };

// A configuration the stand-in engine runs with (one outbound tagged "proxy").
inline constexpr const char* kUsableEngineConfig = R"({"outbounds":[{"tag":"proxy"}]})";

// Steers the stand-in engine and route helper through their control files in one folder and
// reads back the argument vectors they received (see tools/stand-ins/README.md).
class StandInControl {
public:
    using Settings = std::vector<std::pair<std::string, std::string>>;

    explicit StandInControl(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // Replaces the stand-in's control file; the next start of the stand-in reads it.
    void set(StandIn standIn, const Settings& settings) const;
    void clear(StandIn standIn) const;

    // Every argument vector received so far, oldest first (program name left out).
    std::vector<std::vector<std::string>> calls(StandIn standIn) const;

    // The process id of every run so far, oldest first.
    std::vector<std::uint32_t> processIds(StandIn standIn) const;
    // The same once at least `runs` runs have recorded theirs (a stand-in may still be on its
    // way there when the service has answered); fewer when a minute passes first.
    std::vector<std::uint32_t> processIds(StandIn standIn, std::size_t runs) const;

    // The engine's configuration text of every run so far, oldest first; nullopt for a run
    // that could not read the file it was given.
    std::vector<std::optional<std::string>> engineConfigurations() const;

private:
    std::filesystem::path file(StandIn standIn, const char* extension) const;
    // The JSON records of whole lines in one of the stand-ins' record files.
    std::vector<nlohmann::json> records(StandIn standIn, const char* extension) const;

    std::filesystem::path folder_;
};

} // namespace zuvo::test_support
