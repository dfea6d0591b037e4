#pragma once

#include "storage/page_request.h"
#include "storage/sort_columns.h"

namespace zuvo::devbackend {

class RequestContext;

// Reads page, pageSize, search, sortBy and sortDir from the query. Missing values take their
// defaults (1, 10, "", "id", "desc"); anything out of range is a 422 naming the parameter.
PageRequest readPageQuery(const RequestContext& context, const SortColumns& sortable);

// A positive integer query parameter within [1, maximum], or `fallback` when it is missing.
std::int64_t readPositiveQuery(const RequestContext& context, const std::string& name,
                               std::int64_t fallback, std::int64_t maximum);

} // namespace zuvo::devbackend
