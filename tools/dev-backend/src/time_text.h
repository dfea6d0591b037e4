#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

// Timestamps are stored as Unix seconds and written as ISO-8601 UTC text ("2025-01-31T12:00:00Z").
std::string isoTimestamp(std::int64_t unixSeconds);

// Accepts a date ("2025-01-31"), or a date and time separated by "T" or a blank, with optional
// seconds, fraction and zone ("Z" or "+02:00"). A time without zone counts as UTC.
std::optional<std::int64_t> parseIsoTimestamp(std::string_view text);

// End of a billing period that starts at `start`: "day", "week", "month" and "year" (also their
// "-ly" forms, any letter case). Other intervals have no end, so the answer is empty.
std::optional<std::int64_t> addBillingInterval(std::int64_t start, std::string_view interval);

} // namespace zuvo::devbackend
