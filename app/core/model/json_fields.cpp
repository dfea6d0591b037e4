/*
 * Implements the shared field readers for backend records. Each reader looks its key up through
 * member(), which folds a missing key and a JSON null into one case. It then turns the value into
 * text with textForm, or into an integer with integerValue or parseDecimal. Lenient readers fall
 * back to an empty text, 0 or none. Strict readers throw ModelParseError through fail(), whose
 * message names the record and key. Reals are turned to text by realText rather than by dump(), so
 * their layout is fixed here.
 */
#include "model/json_fields.h"

#include "model/model_parse_error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace json_fields {

const JsonMap* member(const JsonMap& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Unsigned values are checked first because nlohmann also counts them as integers, so
// 9223372036854775808, one past the qint64 maximum, gives none. Reals give none even when whole,
// such as 3.0.
std::optional<qint64> integerValue(const JsonMap& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

namespace {

[[noreturn]] void fail(const char* record, const char* key, const char* expected) {
    throw ModelParseError(std::string(record) + ": \"" + key + "\" must be " + expected);
}

// The shortest text that reads back as the same real, laid out the way the backend's own
// clients print numbers: plain digits up to 21 places, an exponent beyond, and ".0" on whole
// numbers so a real never looks like an integer.
std::string realText(double value) {
    // Zero keeps its sign, giving "0.0" or "-0.0".
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    // Scientific form without a precision is the shortest that reads back. For example, 1.5 gives
    // "1.5e+00", 17 gives "1.7e+01" and 0.001 gives "1e-03".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string scientific(buffer, result.ptr);

    std::string sign;
    if (scientific.front() == '-') {
        sign = "-";
        scientific.erase(0, 1);
    }
    const auto ePos = scientific.find('e');
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    std::string digits;
    for (char c : scientific.substr(0, ePos)) {
        if (c != '.')
            digits += c;
    }

    // value = 0.<digits> x 10^point
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // Traces: 17.0 has digits "17" and point 2, giving "17.0"; 1.5 has "15" and point 1, giving
    // "1.5"; 0.001 has "1" and point -2, giving "0.001". 1e21 has point 22 and 1e-7 has point -6,
    // so both fall through to "1e+21" and "1e-7".
    if (count <= point && point <= 21)
        return sign + digits + std::string(point - count, '0') + ".0";
    if (0 < point && point <= 21)
        return sign + digits.substr(0, point) + "." + digits.substr(point);
    if (-6 < point && point <= 0)
        return sign + "0." + std::string(-point, '0') + digits;
    std::string text = sign + digits.substr(0, 1);
    if (count > 1)
        text += "." + digits.substr(1);
    const int shown = point - 1;
    return text + "e" + (shown < 0 ? "-" : "+") + std::to_string(std::abs(shown));
}

// Accepts one optional sign, then digits only. from_chars takes no '+' and skips no blanks, so
// "+5" works only through the strip and "+-5" is refused. " 443" and "443.0" fail the full-length
// check, and a value past qint64 fails with result_out_of_range.
std::optional<qint64> parseDecimal(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        return std::nullopt;
    // Parse with the sign attached so the most negative value still fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    qint64 value = 0;
    const auto result =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (result.ec != std::errc() || result.ptr != signedDigits.data() + signedDigits.size())
        return std::nullopt;
    return value;
}

// Compared as doubles, so the real 1.0 equals 1. A string never equals a number, so "0" and "1" as
// text are not numbers here.
bool numberEquals(const JsonMap& value, double number) {
    return value.is_number() && value.get<double>() == number;
}

} // namespace

const JsonMap& requireObject(const JsonMap& value, const char* record) {
    if (!value.is_object())
        throw ModelParseError(std::string(record) + ": expected a JSON object");
    return value;
}

// A null gives an empty QString. Arrays, objects and binary values fall to dump(), so [1, 2.5]
// gives "[1,2.5]".
QString textForm(const JsonMap& value) {
    switch (value.type()) {
    case JsonMap::value_t::null:
        return {};
    case JsonMap::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case JsonMap::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonMap::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case JsonMap::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case JsonMap::value_t::number_float:
        return QString::fromStdString(realText(value.get<double>()));
    default:
        return QString::fromStdString(value.dump());
    }
}

QString text(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    return value ? textForm(*value) : QString();
}

std::optional<QString> optionalText(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

std::optional<QString> strictText(const JsonMap& object, const char* record, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(record, key, "a string");
    return QString::fromStdString(value->get_ref<const std::string&>());
}

// Goes through text: true gives "true" and 7.0 gives "7.0", neither of which parses, so both read
// as 0.
qint64 lenientInt(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return 0;
    return parseDecimal(textForm(*value).toStdString()).value_or(0);
}

std::optional<qint64> strictInt(const JsonMap& object, const char* record, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return std::nullopt;
    const auto number = integerValue(*value);
    if (!number)
        fail(record, key, "an integer");
    return number;
}

// A present value of the wrong type fails inside strictInt with "must be an integer". Only a
// missing or null key reaches "must be present".
qint64 requiredInt(const JsonMap& object, const char* record, const char* key) {
    const auto number = strictInt(object, record, key);
    if (!number)
        fail(record, key, "present");
    return *number;
}

std::optional<qint64> integerFromText(const JsonMap& value) {
    return parseDecimal(textForm(value).toStdString());
}

std::optional<qint64> integerOrParsedText(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return std::nullopt;
    // An unsigned value past qint64 stops here as none rather than being parsed from text. A real
    // such as 7.9 becomes "7.9", which does not parse.
    if (value->is_number_integer())
        return integerValue(*value);
    return parseDecimal(textForm(*value).toStdString());
}

// A string is never a number here, so the text "0" or "false" reads as true.
bool flagUnlessZero(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    return !numberEquals(*value, 0);
}

// Only the number 1, real or integer, is true; the text "1" reads as false.
bool flagOnlyWhenOne(const JsonMap& object, const char* key) {
    const JsonMap* value = member(object, key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    return numberEquals(*value, 1);
}

JsonMap orNull(const std::optional<QString>& value) {
    return value ? JsonMap(value->toStdString()) : JsonMap();
}

JsonMap orNull(const std::optional<qint64>& value) {
    return value ? JsonMap(*value) : JsonMap();
}

} // namespace json_fields
