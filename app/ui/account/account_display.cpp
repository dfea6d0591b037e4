/*
 * Turns optional account values from the backend into display texts in the current UI language,
 * with a fallback text for each missing value, and picks the user's plan from a list. All
 * formatting goes through the shared localization's format, so the results follow the language
 * applied at the time of the call.
 */
#include "ui/account/account_display.h"

#include "l10n/app_localizations.h"
#include "utils/iso_date_time.h"

#include <algorithm>

namespace account_display {

QString dateText(const std::optional<QString>& text) {
    // An empty text counts as missing. This fallback uses a different text id from the price and
    // traffic ones; the tests expect "N/A" here and "NA" there.
    if (!text || text->isEmpty())
        return qtTrId("common.n_a");
    const std::optional<QDateTime> moment = parseIsoDateTime(*text);
    // A text that does not parse as an ISO date-time is shown unchanged.
    return moment ? AppLocalizations::instance().format().dateTime(*moment) : *text;
}

QString priceText(const std::optional<qint64>& cents, const std::optional<QString>& currency) {
    if (!cents)
        return qtTrId("common.na");
    // A missing currency is passed as an empty string; the tests then expect "9.99 ".
    return AppLocalizations::instance().format().price(*cents, currency.value_or(QString()));
}

QString trafficLimitText(const std::optional<qint64>& bytes) {
    if (!bytes)
        return qtTrId("common.na");
    // Zero means no limit, so it is checked before any formatting is done.
    if (*bytes == 0)
        return qtTrId("account.unlimited");
    return AppLocalizations::instance().format().bytes(double(*bytes),
                                                       LocalizedFormat::ByteUnit::GB);
}

std::optional<Plan> resolveCurrentPlan(const std::optional<User>& user, const QList<Plan>& plans) {
    if (!user || !user->planId)
        return std::nullopt;
    const qint64 planId = *user->planId;
    // A match by id wins. Only when no id matches is the id written as decimal text and compared
    // with each plan's key, so id 3 matches key "3".
    auto byId = std::find_if(plans.begin(), plans.end(),
                             [&](const Plan& plan) { return plan.id == planId; });
    if (byId != plans.end())
        return *byId;
    const QString key = QString::number(planId);
    auto byKey =
        std::find_if(plans.begin(), plans.end(), [&](const Plan& plan) { return plan.key == key; });
    if (byKey != plans.end())
        return *byKey;
    return std::nullopt;
}

} // namespace account_display
