#pragma once

#include "http/http_request.h"

#include <string_view>
#include <vector>

namespace zuvo::devbackend {

// Pieces of HTTP's field syntax that the request parsers and the connection share.

// 0 to 15 for a hex digit, -1 for anything else.
int hexDigitValue(char c);

// Without the blanks (spaces and tabs) at either end.
std::string_view withoutBlanks(std::string_view text);

// The comma-separated elements of every field named `name`, blanks trimmed, empty ones left out.
std::vector<std::string_view> listElements(const HeaderFields& fields, std::string_view name);

// One of those elements is `token`, in any letter case.
bool listHasToken(const HeaderFields& fields, std::string_view name, std::string_view token);

} // namespace zuvo::devbackend
