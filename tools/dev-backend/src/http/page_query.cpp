/*
 * Checks the list query parameters and fills a PageRequest. page and pageSize must be bounded
 * positive integers, search is trimmed and capped at 255, sortBy must be one of the sortable
 * columns, and sortDir is lower-cased. The checks run in that order and each throws a 422 naming
 * its parameter, so only the first bad parameter is reported.
 */
#include "http/page_query.h"

#include "http/http_error.h"
#include "http/request_context.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zuvo::devbackend {
namespace {

constexpr std::int64_t kMaxPageSize = 500;
constexpr std::int64_t kMaxPage = 1'000'000;
constexpr std::size_t kMaxSearchLength = 255;

} // namespace

std::int64_t readPositiveQuery(const RequestContext& context, const std::string& name,
                               std::int64_t fallback, std::int64_t maximum) {
    const auto text = context.query(name);
    // An empty value such as "?page=" counts as missing and takes the fallback.
    if (!text || text->empty())
        return fallback;
    std::int64_t value = 0;
    // from_chars must consume the whole text, so "10abc", " 10" and "+5" are refused. "0" parses
    // but then fails value < 1. A number beyond int64 gives an error code instead of wrapping.
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc{} || end != text->data() + text->size() || value < 1 || value > maximum) {
        throw HttpError::invalidField(name, "The " + name +
                                                " parameter must be an integer between 1 and " +
                                                std::to_string(maximum) + ".");
    }
    return value;
}

PageRequest readPageQuery(const RequestContext& context, const SortColumns& sortable) {
    PageRequest request;
    request.page = readPositiveQuery(context, "page", 1, kMaxPage);
    request.pageSize = readPositiveQuery(context, "pageSize", 10, kMaxPageSize);
    request.search = trimmed(context.query("search").value_or(""));
    // The length is counted in bytes after trimming, so a multibyte character counts more than
    // once.
    if (request.search.size() > kMaxSearchLength) {
        throw HttpError::invalidField(
            "search", "The search parameter must not be greater than 255 characters.");
    }
    if (const auto sortBy = context.query("sortBy"); sortBy && !sortBy->empty()) {
        if (!sortable.contains(*sortBy)) {
            // Builds "a, b, c" for the message, in the order keys() returns the columns.
            std::string keys;
            for (const std::string& key : sortable.keys())
                keys += (keys.empty() ? "" : ", ") + key;
            throw HttpError::invalidField("sortBy",
                                          "The sortBy parameter must be one of: " + keys + ".");
        }
        request.sortBy = *sortBy;
    }
    if (const auto sortDir = context.query("sortDir"); sortDir && !sortDir->empty()) {
        std::string direction = *sortDir;
        // tolower gets an unsigned char, so bytes above 127 are never passed as negative values.
        // This makes "DESC" and "Desc" acceptable.
        std::transform(direction.begin(), direction.end(), direction.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (direction != "asc" && direction != "desc") {
            throw HttpError::invalidField("sortDir", "The sortDir parameter must be asc or desc.");
        }
        // Only an explicit sortDir changes descending. Otherwise PageRequest's own default stays.
        request.descending = direction == "desc";
    }
    return request;
}

} // namespace zuvo::devbackend
