#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// The loose conversions of the administration records: they accept whatever a loosely typed
// backend sends and never fail. Each reads a member of a record's object; a missing member and
// a JSON null count as absent.
namespace admin_values {

// "" when absent; numbers in their decimal text, texts as they are, other values as JSON.
QString toStr(const JsonMap& object, const char* key);
// 0 when absent or not a number.
qint64 toInt(const JsonMap& object, const char* key);
// Integers as they are, reals cut toward zero, texts parsed as decimal integers; absent when
// the value is absent or none of these (a real or an integer beyond qint64 included).
std::optional<qint64> toNullableInt(const JsonMap& object, const char* key);
// A true/false value as it is; an integer only when it is 1; a real never; anything else by
// its trimmed, lower-cased text: "1", "true" or "yes".
bool toBool(const JsonMap& object, const char* key);

} // namespace admin_values
