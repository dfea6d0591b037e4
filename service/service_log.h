#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace zuvo::service {

// The service's own log: one time-stamped line per call, written as 8-bit text (code units
// above 255 become '?'). Off unless a file is given; never fails towards its caller.
class ServiceLog {
public:
    explicit ServiceLog(std::optional<std::filesystem::path> file);

    bool enabled() const { return file_.has_value(); }

    void writeServiceLog(std::string_view text);
    void writeServiceLog(std::u16string_view text);

private:
    std::optional<std::filesystem::path> file_;
    std::mutex lock_;
};

} // namespace zuvo::service
