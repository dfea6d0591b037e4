/*
 * Trims the text, then parses it as ISO with milliseconds; an invalid result gives nullopt.
 */
#include "utils/iso_date_time.h"

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    QDateTime moment = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}
