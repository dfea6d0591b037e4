/*
 * Implements the loose readers shared by the administration records, turning whatever JSON type
 * arrives into a text, an integer or a boolean without throwing. Reals are cut toward zero and
 * range-checked before they are converted.
 */
#include "model/admin_value_conversions.h"

#include "model/json_fields.h"

#include <cmath>

namespace admin_values {
namespace {

// 2^63: the first real beyond qint64 either way once cut toward zero.
constexpr double kIntegerLimit = 9223372036854775808.0;

// The negated test also rejects NaN, for which both comparisons are false, and the check must come
// before the cast, since casting an out-of-range double to qint64 is undefined. Example: 3.9 gives
// 3, -3.9 gives -3, 1e19 gives absent.
std::optional<qint64> truncated(double value) {
    const double whole = std::trunc(value);
    if (!(whole >= -kIntegerLimit && whole < kIntegerLimit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

} // namespace

QString toStr(const JsonMap& object, const char* key) {
    return json_fields::text(object, key);
}

qint64 toInt(const JsonMap& object, const char* key) {
    return toNullableInt(object, key).value_or(0);
}

std::optional<qint64> toNullableInt(const JsonMap& object, const char* key) {
    const JsonMap* value = json_fields::member(object, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_float())
        return truncated(value->get<double>());
    if (value->is_number_integer())
        return json_fields::integerValue(*value);
    return json_fields::integerFromText(*value);
}

bool toBool(const JsonMap& object, const char* key) {
    const JsonMap* value = json_fields::member(object, key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Example: 1 gives true; 0 and 2 give false.
    if (value->is_number_integer())
        return json_fields::integerValue(*value) == 1;
    // A real such as 1.0 counts as false, even though the integer 1 counts as true.
    if (value->is_number_float())
        return false;
    // Example: the text "  Yes " becomes "yes" and reads as true; "on" or "y" read as false.
    const QString word = json_fields::textForm(*value).trimmed().toLower();
    return word == QLatin1String("1") || word == QLatin1String("true") ||
           word == QLatin1String("yes");
}

} // namespace admin_values
