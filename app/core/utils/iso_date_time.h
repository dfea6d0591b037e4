#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// A date-time text of the backend ("2026-01-05T08:03:00Z", with or without fractions and
// offset; a bare date is the start of that day in local time). None when the text, trimmed,
// is not one.
std::optional<QDateTime> parseIsoDateTime(const QString& text);
