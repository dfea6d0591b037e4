#pragma once

#include "model/plan.h"
#include "model/user.h"

#include <QList>
#include <QString>
#include <optional>

// How the account page writes what it knows of the account, in the UI language.
namespace account_display {

// A date-time text of the backend in local time, "2026-01-05  10:03"; "N/A" when missing or
// empty; a text that is not a date-time as it is.
QString dateText(const std::optional<QString>& text);

// An amount of cents with its currency in capitals, "9.99 USD" ("9.99 " without one); "NA"
// without an amount.
QString priceText(const std::optional<qint64>& cents, const std::optional<QString>& currency);

// A traffic allowance in the account format; a limit of 0 is no limit; "NA" without one.
QString trafficLimitText(const std::optional<qint64>& bytes);

// The user's plan among the plans: by id, else the plan whose key is the plan id written as
// decimal text; none without a user, a plan id or a match.
std::optional<Plan> resolveCurrentPlan(const std::optional<User>& user, const QList<Plan>& plans);

} // namespace account_display
