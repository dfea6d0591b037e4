/*
 * Turns the native side's route-helper answer into a HelperResult and formats it for log lines.
 * Every field keeps its default when the answer is not a JSON object.
 */
#include "services/helper_result.h"

#include "model/json_fields.h"

#include <cmath>
#include <limits>

namespace {

bool isTrue(const nlohmann::json& map, const char* key) {
    const auto it = map.find(key);
    return it != map.end() && it->is_boolean() && it->get<bool>();
}

qint64 exitCodeOf(const nlohmann::json& map) {
    const auto it = map.find("exitCode");
    if (it == map.end())
        return -1;
    // Unsigned values above qint64's maximum give -1 instead of wrapping to a negative number.
    if (it->is_number_unsigned()) {
        const auto value = it->get<quint64>();
        return value <= quint64(std::numeric_limits<qint64>::max()) ? qint64(value) : -1;
    }
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double value = std::trunc(it->get<double>());
        // Example: 3.9 gives 3. NaN, infinity, or a magnitude of 9.2e18 or more gives -1, which
        // keeps the cast in range.
        constexpr double limit = 9.2e18;
        return std::isfinite(value) && std::abs(value) < limit ? static_cast<qint64>(value) : -1;
    }
    // Strings and other types fall back to text parsing, giving -1 when that fails.
    return json_fields::integerFromText(*it).value_or(-1);
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

HelperResult HelperResult::fromMap(const nlohmann::json& map) {
    HelperResult result;
    if (!map.is_object())
        return result;
    result.ok = isTrue(map, "ok");
    result.exitCode = exitCodeOf(map);
    result.timedOut = isTrue(map, "timedOut");
    result.message = json_fields::text(map, "message");
    return result;
}

QString HelperResult::toString() const {
    // The message is left out of this text.
    return QStringLiteral("HelperResult(ok=%1, exitCode=%2, timedOut=%3)")
        .arg(boolText(ok))
        .arg(exitCode)
        .arg(boolText(timedOut));
}
