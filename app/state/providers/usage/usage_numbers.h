#pragma once

#include "model/api_response.h"

#include <QString>

// The usage answers' reading of a byte or device count: missing or null gives 0, a JSON
// number is cut to an integer, anything else is its text parsed as a decimal integer (a text
// that does not parse throws FormatException "Invalid numeric value for <key>."), and a
// negative result gives 0.
namespace usage_numbers {

enum class Text { trimmed, asIs };

qint64 nonNegative(const JsonMap& answer, const char* key, Text text);

} // namespace usage_numbers
