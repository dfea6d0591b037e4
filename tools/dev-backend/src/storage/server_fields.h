#pragma once

#include "storage/records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zuvo::devbackend {

// One editable field of a server: its JSON key, its column and its limits. The repository,
// the JSON answers and the admin input checks all walk this one list, in the admin order.
struct ServerField {
    enum class Kind { text, integer, flag };

    std::string_view jsonKey;
    std::string_view column;
    Kind kind = Kind::text;
    std::string ServerRecord::*text = nullptr;
    std::int64_t ServerRecord::*integer = nullptr;
    bool ServerRecord::*flag = nullptr;
    bool required = false;
    // Shown and used as it is (the name in lists, the host in the engine's configuration and
    // the routes): no control or text-direction characters.
    bool shownAsIs = false;
    std::size_t maxLength = 255;
    std::int64_t minimum = 0;
    std::int64_t maximum = INT64_MAX;
};

const std::vector<ServerField>& serverFields();

} // namespace zuvo::devbackend
