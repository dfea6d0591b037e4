/*
 * Names the older half of a rotated log: the path with ".1" appended.
 */
#include "platform/log_file.h"

namespace zuvo::platform {

std::filesystem::path olderLogFile(const std::filesystem::path& file) {
    auto older = file;
    older += ".1";
    return older;
}

} // namespace zuvo::platform
