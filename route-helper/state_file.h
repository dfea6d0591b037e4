#pragma once

#include "route-helper/route_change.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo::route_helper {

inline constexpr std::size_t kMaxStateFileBytes = 16 * 1024;
inline constexpr std::size_t kMaxStateChanges = 64;

// What the helper has put in place, in the order it did so: stop undoes it backwards.
struct HelperState {
    std::string host;
    std::vector<RouteChange> changes;

    friend bool operator==(const HelperState&, const HelperState&) = default;
};

// The state file's text:
//   pathmender-state 1
//   host vpn.example.com
//   route unicast 203.0.113.10/32 via 10.77.0.1 dev 3
//   route unicast 0.0.0.0/1 dev 7
//   route unreachable ::/1
//   dns 7 zuvo_vpn0
std::string formatState(const HelperState& state);

// The file is input like any other: anything but exactly the form above, within the limits,
// throws a HelperError (StateFile) that names the line.
HelperState parseState(std::string_view text);

// The state file on disk. Every save replaces the whole file through a temporary one that is
// synced before the rename, and the folder is synced after it, so a crash or a kill at any
// moment leaves either the old record or the new one.
class StateStore {
public:
    explicit StateStore(std::filesystem::path folder);

    const std::filesystem::path& file() const { return file_; }

    // nullopt when there is no state file.
    std::optional<HelperState> load() const;
    void save(const HelperState& state) const;
    // Removes the file; one that is already gone is fine.
    void remove() const;

private:
    void syncFolder() const;

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

} // namespace zuvo::route_helper
