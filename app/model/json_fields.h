#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// Readers for the value rules the backend records share. Every reader takes the record's JSON
// object and a key; a missing key and a JSON null are treated alike. Readers that enforce a
// strict rule throw ModelParseError naming the record and the key. They read nlohmann::json and
// nlohmann::ordered_json alike, in place: a record never pays for a copy of its answer.
namespace json_fields {

// The member under key; none when it is missing or null.
template <typename Json> const Json* member(const Json& object, const char* key);

// A JSON integer that fits in qint64; none for any other value.
template <typename Json> std::optional<qint64> integerValue(const Json& value);

// The record's JSON must be an object; anything else is a parse failure.
template <typename Json> const Json& requireObject(const Json& value, const char* record);

// The value as text: strings as they are, numbers in their shortest form (a real that holds a
// whole number keeps ".0", so 17.0 gives "17.0"), booleans as "true"/"false", lists and maps
// as compact JSON.
template <typename Json> QString textForm(const Json& value);

// Text form; empty when missing.
template <typename Json> QString text(const Json& object, const char* key);
// Text form; absent when missing.
template <typename Json> std::optional<QString> optionalText(const Json& object, const char* key);
// Must be a JSON string; absent when missing.
template <typename Json>
std::optional<QString> strictText(const Json& object, const char* record, const char* key);

// The text form parsed as a decimal integer; 0 when missing or not an integer text.
template <typename Json> qint64 lenientInt(const Json& object, const char* key);
// Must be a JSON integer; absent when missing.
template <typename Json>
std::optional<qint64> strictInt(const Json& object, const char* record, const char* key);
// Must be a JSON integer and present.
template <typename Json>
qint64 requiredInt(const Json& object, const char* record, const char* key);
// The text form of a value parsed as a decimal integer (optional sign, digits); absent when it
// is not one.
template <typename Json> std::optional<qint64> integerFromText(const Json& value);
// A JSON integer as it is, else the text form parsed as an integer, else absent.
template <typename Json>
std::optional<qint64> integerOrParsedText(const Json& object, const char* key);

// False when missing; a boolean as it is; any other value true unless it equals the number 0.
template <typename Json> bool flagUnlessZero(const Json& object, const char* key);
// False when missing; a boolean as it is; any other value true only when it equals 1.
template <typename Json> bool flagOnlyWhenOne(const Json& object, const char* key);

// Optional fields are written as JSON null when absent.
nlohmann::ordered_json orNull(const std::optional<QString>& value);
nlohmann::ordered_json orNull(const std::optional<qint64>& value);

} // namespace json_fields
