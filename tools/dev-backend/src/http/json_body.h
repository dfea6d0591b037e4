#pragma once

#include "http/json.h"

#include <string_view>

namespace zuvo::devbackend {

// A request body as a JSON object; an empty or blank body counts as {}. Throws HttpError 400 for
// malformed JSON, another JSON type or nesting deeper than 32 levels.
Json parseJsonObjectBody(std::string_view body);

} // namespace zuvo::devbackend
