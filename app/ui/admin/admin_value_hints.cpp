/*
 * Produces readable hints for raw values. forMember() picks a format from the member's name and
 * the value's JSON type, then hands off to bytes(), price() or localTime(), which format through
 * the current locale. forMember() and localTime() give an empty string when the value does not
 * fit.
 */
#include "ui/admin/admin_value_hints.h"

#include "l10n/app_localizations.h"
#include "ui/admin/fmt_bytes.h"
#include "utils/iso_date_time.h"

#include <optional>

namespace admin_hints {

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::string end(suffix);
    // The size is checked first, so the offset never goes below zero.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::optional<qint64> integer(const JsonMap& value) {
    // Only JSON integers count; a float or a numeric string yields no hint.
    if (value.is_number_integer())
        return value.get<qint64>();
    return std::nullopt;
}

} // namespace

QString bytes(qint64 bytes) {
    return fmtBytes(bytes);
}

QString price(qint64 cents, const QString& currency) {
    const LocalizedFormat& format = AppLocalizations::instance().format();
    // A blank currency shows the amount alone, e.g. 123456 as "1234.56".
    return currency.trimmed().isEmpty() ? format.amount(cents) : format.price(cents, currency);
}

QString localTime(const QString& iso) {
    const std::optional<QDateTime> moment = parseIsoDateTime(iso);
    return moment ? AppLocalizations::instance().format().dateTime(*moment) : QString();
}

QString forMember(const std::string& member, const JsonMap& value, const JsonMap& record) {
    if (member == "price_cents") {
        const auto cents = integer(value);
        if (!cents)
            return {};
        // The record need not be an object; find() is only called on one.
        const auto currency = record.is_object() ? record.find("currency") : record.end();
        const bool named = record.is_object() && currency != record.end() && currency->is_string();
        return price(*cents,
                     named ? QString::fromStdString(currency->get<std::string>()) : QString());
    }
    // Matches by suffix too, e.g. "download_bytes".
    if (member == "traffic_used" || member == "traffic_limit" || endsWith(member, "_bytes")) {
        const auto count = integer(value);
        return count ? bytes(*count) : QString();
    }
    if (endsWith(member, "_at") && value.is_string())
        return localTime(QString::fromStdString(value.get<std::string>()));
    return {};
}

} // namespace admin_hints
