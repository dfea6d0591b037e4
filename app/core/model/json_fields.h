#pragma once

#include "model/json_map.h"

#include <QString>
#include <optional>

// Readers for the value rules the backend records share. Every reader takes the record's JSON
// object and a key; a missing key and a JSON null are treated alike. Readers that enforce a
// strict rule throw ModelParseError naming the record and the key.
namespace json_fields {

// The member under key; none when it is missing or null.
const JsonMap* member(const JsonMap& object, const char* key);

// A JSON integer that fits in qint64; none for any other value.
std::optional<qint64> integerValue(const JsonMap& value);

// The record's JSON must be an object; anything else is a parse failure.
const JsonMap& requireObject(const JsonMap& value, const char* record);

// The value as text: strings as they are, numbers in their shortest form (a real that holds a
// whole number keeps ".0", so 17.0 gives "17.0"), booleans as "true"/"false", lists and maps
// as compact JSON.
QString textForm(const JsonMap& value);

// Text form; empty when missing.
QString text(const JsonMap& object, const char* key);
// Text form; absent when missing.
std::optional<QString> optionalText(const JsonMap& object, const char* key);
// Must be a JSON string; absent when missing.
std::optional<QString> strictText(const JsonMap& object, const char* record, const char* key);

// The text form parsed as a decimal integer; 0 when missing or not an integer text.
qint64 lenientInt(const JsonMap& object, const char* key);
// Must be a JSON integer; absent when missing.
std::optional<qint64> strictInt(const JsonMap& object, const char* record, const char* key);
// Must be a JSON integer and present.
qint64 requiredInt(const JsonMap& object, const char* record, const char* key);
// The text form of a value parsed as a decimal integer (optional sign, digits); absent when it
// is not one.
std::optional<qint64> integerFromText(const JsonMap& value);
// A JSON integer as it is, else the text form parsed as an integer, else absent.
std::optional<qint64> integerOrParsedText(const JsonMap& object, const char* key);

// False when missing; a boolean as it is; any other value true unless it equals the number 0.
bool flagUnlessZero(const JsonMap& object, const char* key);
// False when missing; a boolean as it is; any other value true only when it equals 1.
bool flagOnlyWhenOne(const JsonMap& object, const char* key);

// Optional fields are written as JSON null when absent.
JsonMap orNull(const std::optional<QString>& value);
JsonMap orNull(const std::optional<qint64>& value);

} // namespace json_fields
