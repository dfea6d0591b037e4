#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace zuvo::service {

// The service's own log: one time-stamped line per call, written as 8-bit text (code units
// above 255 become '?'). Off unless a file is given; never fails towards its caller. It stays
// bounded: past `sizeLimit` bytes the file becomes "<file>.1" and a new one begins.
class ServiceLog {
public:
    static constexpr std::uintmax_t kDefaultSizeLimit = 1024 * 1024;

    explicit ServiceLog(std::optional<std::filesystem::path> file,
                        std::uintmax_t sizeLimit = kDefaultSizeLimit);

    bool enabled() const { return file_.has_value(); }

    void writeServiceLog(std::string_view text);
    void writeServiceLog(std::u16string_view text);

private:
    std::optional<std::filesystem::path> file_;
    std::uintmax_t sizeLimit_;
    std::mutex lock_;
};

} // namespace zuvo::service
