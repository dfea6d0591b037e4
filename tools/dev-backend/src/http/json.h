#pragma once

#include <nlohmann/json.hpp>

namespace zuvo::devbackend {

// Answers keep their members in the order they are written; requests are read with the same type.
using Json = nlohmann::ordered_json;

} // namespace zuvo::devbackend
