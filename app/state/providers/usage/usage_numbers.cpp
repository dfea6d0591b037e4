/*
 * Reads one count from a JSON answer as a non-negative qint64, accepting unsigned, signed,
 * floating and text forms.
 */
#include "providers/usage/usage_numbers.h"

#include "exceptions/format_exception.h"
#include "model/json_fields.h"

#include <cmath>
#include <limits>

namespace usage_numbers {
namespace {

// NaN gives 0, and values at or above the qint64 maximum give that maximum. Other values are cut
// toward zero, so 12.9 gives 12 and -3.7 gives -3.
qint64 truncated(double number) {
    constexpr double kLimit = double(std::numeric_limits<qint64>::max());
    if (std::isnan(number))
        return 0;
    return number >= kLimit ? std::numeric_limits<qint64>::max() : qint64(std::trunc(number));
}

} // namespace

qint64 nonNegative(const JsonMap& answer, const char* key, Text text) {
    if (!answer.is_object())
        return 0;
    const auto found = answer.find(key);
    if (found == answer.end() || found->is_null())
        return 0;
    qint64 value = 0;
    // An unsigned value above the qint64 maximum is capped at it.
    if (found->is_number_unsigned()) {
        value = qint64(
            std::min<quint64>(found->get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    } else if (found->is_number_integer()) {
        value = found->get<qint64>();
    } else if (found->is_number_float()) {
        value = truncated(found->get<double>());
    } else {
        // Only Text::trimmed strips blanks before parsing. So " 77 " parses as 77 for the account
        // totals, while the device's " 77" throws.
        QString form = json_fields::textForm(*found);
        if (text == Text::trimmed)
            form = form.trimmed();
        const auto parsed = json_fields::integerFromText(JsonMap(form.toStdString()));
        if (!parsed)
            throw FormatException(std::string("Invalid numeric value for ") + key + ".");
        value = *parsed;
    }
    // A negative result, such as -5, gives 0.
    return std::max<qint64>(0, value);
}

} // namespace usage_numbers
