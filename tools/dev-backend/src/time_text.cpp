/*
 * Converts between Unix seconds and ISO-8601 UTC text, and finds the end of a billing period,
 * using the std::chrono calendar types. Parsing walks the text with Cursor, whose steps consume a
 * fixed-width number, one given character or a run of digits from the front and report whether
 * they matched. The first step that fails ends the parse with an empty answer. Day and week
 * periods add a fixed number of seconds, while month and year periods move the calendar date,
 * clamp it to the month's last day and keep the time of day.
 */
#include "time_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace zuvo::devbackend {
namespace {

using namespace std::chrono;

class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // Succeeds only when the next `digits` characters all parse as one int, e.g. "2025-01" with 4
    // gives 2025 and leaves "-01"; when it fails nothing is consumed.
    bool number(int digits, int& out) {
        if (text_.size() < static_cast<size_t>(digits))
            return false;
        auto [end, ec] = std::from_chars(text_.data(), text_.data() + digits, out);
        if (ec != std::errc{} || end != text_.data() + digits)
            return false;
        text_.remove_prefix(digits);
        return true;
    }
    bool literal(char c) {
        if (text_.empty() || text_.front() != c)
            return false;
        text_.remove_prefix(1);
        return true;
    }
    bool skipDigits() {
        size_t n = 0;
        // The cast to unsigned char keeps isdigit defined for bytes above 127, which are negative
        // when char is signed.
        while (n < text_.size() && std::isdigit(static_cast<unsigned char>(text_[n])))
            ++n;
        text_.remove_prefix(n);
        // True only when at least one digit was consumed.
        return n > 0;
    }
    bool atEnd() const { return text_.empty(); }

private:
    std::string_view text_;
};

std::string lowercase(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char for the same reason as in skipDigits: tolower is undefined
    // for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::string isoTimestamp(std::int64_t unixSeconds) {
    const sys_seconds point{seconds{unixSeconds}};
    // floor rounds toward the past, so a negative timestamp still gets its time of day in 00:00:00
    // to 23:59:59, counted from the start of an earlier day; e.g. 90061 gives day 1970-01-02 and
    // 01:01:01, written as "1970-01-02T01:01:01Z".
    const auto day = floor<days>(point);
    const year_month_day date{day};
    const hh_mm_ss time{point - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                  static_cast<long>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()));
    return text;
}

std::optional<std::int64_t> parseIsoTimestamp(std::string_view text) {
    Cursor in(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!in.number(4, y) || !in.literal('-') || !in.number(2, mo) || !in.literal('-') ||
        !in.number(2, d)) {
        return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // Rejects dates that do not exist, e.g. "2025-02-30" or month 13, which the fixed-width reads
    // alone let through.
    if (!date.ok())
        return std::nullopt;

    // With no time part the answer is midnight UTC of the date.
    int offsetSeconds = 0;
    if (!in.atEnd()) {
        if (!in.literal('T') && !in.literal(' '))
            return std::nullopt;
        if (!in.number(2, h) || !in.literal(':') || !in.number(2, mi))
            return std::nullopt;
        if (in.literal(':')) {
            if (!in.number(2, s))
                return std::nullopt;
            // A fraction is accepted only right after the seconds and needs at least one digit
            // after the dot; the digits are dropped, not rounded.
            if (in.literal('.') && !in.skipDigits())
                return std::nullopt;
        }
        // Leap second 60 is refused, as is hour 24.
        if (h > 23 || mi > 59 || s > 59)
            return std::nullopt;
        // Text after the time must be "Z" or a sign followed by hh:mm; after "Z" the atEnd check
        // below still refuses trailing text.
        if (!in.atEnd() && !in.literal('Z')) {
            const bool plus = in.literal('+');
            if (!plus && !in.literal('-'))
                return std::nullopt;
            int oh = 0, om = 0;
            if (!in.number(2, oh) || !in.literal(':') || !in.number(2, om) || oh > 23 || om > 59)
                return std::nullopt;
            // The offset is subtracted below: "12:00+02:00" gives offsetSeconds 7200 and so 10:00
            // UTC.
            offsetSeconds = (plus ? 1 : -1) * (oh * 3600 + om * 60);
        }
        if (!in.atEnd())
            return std::nullopt;
    }
    const auto point =
        sys_days{date} + hours{h} + minutes{mi} + seconds{s} - seconds{offsetSeconds};
    return point.time_since_epoch().count();
}

std::optional<std::int64_t> addBillingInterval(std::int64_t start, std::string_view interval) {
    const std::string name = lowercase(interval);
    const sys_seconds point{seconds{start}};
    // Days and weeks are fixed runs of 86400 and 604800 seconds.
    if (name == "day" || name == "daily")
        return (point + days{1}).time_since_epoch().count();
    if (name == "week" || name == "weekly")
        return (point + weeks{1}).time_since_epoch().count();

    const bool monthly = name == "month" || name == "monthly";
    const bool yearly = name == "year" || name == "yearly" || name == "annual";
    if (!monthly && !yearly)
        return std::nullopt;

    const auto dayStart = floor<days>(point);
    const year_month_day date{dayStart};
    year_month_day next = monthly ? date + months{1} : date + years{1};
    // Clamps a date past the month's end to its last day: 2025-01-31 plus a month is 2025-02-31,
    // which becomes 2025-02-28, and 2024-02-29 plus a year becomes 2025-02-28.
    if (!next.ok())
        next = year_month_day{year_month_day_last{next.year(), month_day_last{next.month()}}};
    // Adds back the time of day, so the period ends at the same clock time as it began.
    return (sys_days{next} + (point - dayStart)).time_since_epoch().count();
}

} // namespace zuvo::devbackend
