#pragma once

#include "model/json_map.h"

#include <QString>
#include <string>

// Readable forms of the raw values the console shows and sends as the backend takes them: a
// byte count in GB, a price in cents with its currency, an ISO time in local time. Written in
// the digits of the language in force. A hint only ever stands beside the raw value.
namespace admin_hints {

// "10.00 GB"
QString bytes(qint64 bytes);
// "12.99 USD"; the amount alone without a currency.
QString price(qint64 cents, const QString& currency);
// "2026-01-05  09:03" in local time; "" when the text is no ISO time.
QString localTime(const QString& iso);
// The hint for a member of a record's values by its name (traffic and byte counts, prices,
// "..._at" times), with the record's other values for a price's currency; "" when the member
// has none or its value does not fit it.
QString forMember(const std::string& member, const JsonMap& value, const JsonMap& record);

} // namespace admin_hints
