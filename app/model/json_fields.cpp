/*
 * Typed readers for members of a backend JSON object, plus writers that turn optionals into JSON
 * null. Every reader looks the key up through member, which treats an absent key and a null alike.
 * Strict readers then throw ModelParseError on a wrong type. Lenient ones turn the value into text
 * with textForm and reparse it, so they accept any JSON type and fall back to empty text or 0.
 */
#include "model/json_fields.h"

#include "model/model_parse_error.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace json_fields {
namespace {

// Messages read like: User: "id" must be an integer.
[[noreturn]] void fail(const char* record, const char* key, const char* expected) {
    throw ModelParseError(std::string(record) + ": \"" + key + "\" must be " + expected);
}

// The shortest text that reads back as the same real, laid out the way the backend's own
// clients print numbers: plain digits up to 21 places, an exponent beyond, and ".0" on whole
// numbers so a real never looks like an integer.
std::string realText(double value) {
    // Zero is handled first because its sign would be lost below; -0.0 keeps its minus.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";
    char buffer[64];
    // Without a precision, scientific to_chars gives the shortest digits that read back as the
    // same double, e.g. 1.5 gives "1.5e+00".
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
    // These are the mantissa digits without the point: "1.5e+00" gives digits "15" and exponent 0,
    // so point is 1.
    std::string digits;
    for (char c : scientific.substr(0, ePos)) {
        if (c != '.')
            digits += c;
    }

    // value = 0.<digits> x 10^point
    const int point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    // Whole numbers of up to 21 digits: 100.0 ("1e+02", point 3) pads to "100" and adds ".0".
    if (count <= point && point <= 21)
        return sign + digits + std::string(point - count, '0') + ".0";
    // The point falls inside the digits: 1.5 gives "1.5".
    if (0 < point && point <= 21)
        return sign + digits.substr(0, point) + "." + digits.substr(point);
    // Small values down to point -5 get leading zeros: 0.001 ("1e-03", point -2) gives "0.001".
    if (-6 < point && point <= 0)
        return sign + "0." + std::string(-point, '0') + digits;
    // Anything else keeps an exponent one below point: 1e-7 gives "1e-7" and 1e21 gives "1e+21".
    std::string text = sign + digits.substr(0, 1);
    if (count > 1)
        text += "." + digits.substr(1);
    const int shown = point - 1;
    return text + "e" + (shown < 0 ? "-" : "+") + std::to_string(std::abs(shown));
}

// Accepts at most one sign followed only by decimal digits: "+12" gives 12. " 12", "1.0", "" and
// values outside qint64 give nullopt.
std::optional<qint64> parseDecimal(const std::string& text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Rejects a second sign; without this, "+-5" would reach from_chars as "-5" and parse.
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

// Any JSON number is compared as a double, so 0.0 and -0.0 equal 0; strings never match.
template <typename Json> bool numberEquals(const Json& value, double number) {
    return value.is_number() && value.template get<double>() == number;
}

} // namespace

template <typename Json> const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

template <typename Json> std::optional<qint64> integerValue(const Json& value) {
    // Unsigned is tested first because nlohmann also reports unsigned numbers as integers. Values
    // above the qint64 maximum give nullopt rather than wrapping, and reals, even 5.0, give
    // nullopt.
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer())
        return value.template get<qint64>();
    return std::nullopt;
}

template <typename Json> const Json& requireObject(const Json& value, const char* record) {
    if (!value.is_object())
        throw ModelParseError(std::string(record) + ": expected a JSON object");
    return value;
}

template <typename Json> QString textForm(const Json& value) {
    // Null gives empty text, and reals go through realText, so 2.0 reads "2.0", not "2". Arrays,
    // objects and other kinds are dumped as compact JSON.
    switch (value.type()) {
    case Json::value_t::null:
        return {};
    case Json::value_t::string:
        return QString::fromStdString(value.template get_ref<const std::string&>());
    case Json::value_t::boolean:
        return value.template get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.template get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.template get<quint64>());
    case Json::value_t::number_float:
        return QString::fromStdString(realText(value.template get<double>()));
    default:
        return QString::fromStdString(value.dump());
    }
}

template <typename Json> QString text(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? textForm(*value) : QString();
}

// Unlike text, this keeps an absent or null key (nullopt) apart from an empty string; it accepts
// any type through textForm.
template <typename Json> std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

template <typename Json>
std::optional<QString> strictText(const Json& object, const char* record, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // Only JSON strings pass; a number, boolean, array or object throws.
    if (!value->is_string())
        fail(record, key, "a string");
    return QString::fromStdString(value->template get_ref<const std::string&>());
}

// Never throws: absent gives 0, and a text form that is not a plain integer, such as 17.0 or true,
// also gives 0; "17" and 17 both give 17.
template <typename Json> qint64 lenientInt(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return 0;
    return parseDecimal(textForm(*value).toStdString()).value_or(0);
}

template <typename Json>
std::optional<qint64> strictInt(const Json& object, const char* record, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // Only JSON integers pass; 17.0, "17" or an unsigned value past the qint64 maximum throw "must
    // be an integer".
    const auto number = integerValue(*value);
    if (!number)
        fail(record, key, "an integer");
    return number;
}

template <typename Json>
qint64 requiredInt(const Json& object, const char* record, const char* key) {
    // Absent or null throws "must be present"; a wrong type has already thrown inside strictInt.
    const auto number = strictInt(object, record, key);
    if (!number)
        fail(record, key, "present");
    return *number;
}

template <typename Json> std::optional<qint64> integerFromText(const Json& value) {
    return parseDecimal(textForm(value).toStdString());
}

template <typename Json>
std::optional<qint64> integerOrParsedText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    // JSON integers are taken directly, so an unsigned value too large for qint64 gives nullopt;
    // anything else, such as "42", is parsed from its text.
    if (value->is_number_integer())
        return integerValue(*value);
    return parseDecimal(textForm(*value).toStdString());
}

template <typename Json> bool flagUnlessZero(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return false;
    // Every non-boolean value is true unless it is the number 0, so "0", "" and [] read as true.
    if (value->is_boolean())
        return value->template get<bool>();
    return !numberEquals(*value, 0);
}

template <typename Json> bool flagOnlyWhenOne(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        return false;
    // Apart from booleans, only a number equal to 1, integer or real, is true.
    if (value->is_boolean())
        return value->template get<bool>();
    return numberEquals(*value, 1);
}

nlohmann::ordered_json orNull(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json();
}

nlohmann::ordered_json orNull(const std::optional<qint64>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

// The two JSON types the module reads: nlohmann::json and the ordered JsonMap of the answers.
#define ZUVO_JSON_FIELDS_READERS(Json)                                                             \
    template const Json* member(const Json&, const char*);                                         \
    template std::optional<qint64> integerValue(const Json&);                                      \
    template const Json& requireObject(const Json&, const char*);                                  \
    template QString textForm(const Json&);                                                        \
    template QString text(const Json&, const char*);                                               \
    template std::optional<QString> optionalText(const Json&, const char*);                        \
    template std::optional<QString> strictText(const Json&, const char*, const char*);             \
    template qint64 lenientInt(const Json&, const char*);                                          \
    template std::optional<qint64> strictInt(const Json&, const char*, const char*);               \
    template qint64 requiredInt(const Json&, const char*, const char*);                            \
    template std::optional<qint64> integerFromText(const Json&);                                   \
    template std::optional<qint64> integerOrParsedText(const Json&, const char*);                  \
    template bool flagUnlessZero(const Json&, const char*);                                        \
    template bool flagOnlyWhenOne(const Json&, const char*);

// The templates are defined only in this file, so it instantiates every reader here for both JSON
// types.
ZUVO_JSON_FIELDS_READERS(nlohmann::json)
ZUVO_JSON_FIELDS_READERS(nlohmann::ordered_json)
#undef ZUVO_JSON_FIELDS_READERS

} // namespace json_fields
