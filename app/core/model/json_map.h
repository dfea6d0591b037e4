#pragma once

#include <nlohmann/json.hpp>

// The UI module's one JSON type: backend answers, request bodies and the records' JSON forms.
// Members keep the order they were sent or written in, which request bodies and toJson need.
// Channel values to the native side stay nlohmann::json; nothing converts between the two.
using JsonMap = nlohmann::ordered_json;
