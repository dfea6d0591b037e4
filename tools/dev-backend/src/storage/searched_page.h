#pragma once

#include "storage/database.h"
#include "storage/page_request.h"

#include <string>

namespace zuvo::devbackend {

// One page of a searchable list. `from` is the FROM and WHERE part, which refers to the search
// text as ?1 and to its LIKE pattern as ?2; `columns` and `orderBy` are fixed texts of the
// repository. The page and its total come from the same transaction.
template <typename Row, typename ReadRow>
Page<Row> searchedPage(Connection& connection, const std::string& columns, const std::string& from,
                       const std::string& orderBy, const PageRequest& request, ReadRow readRow) {
    const std::string pattern = containsPattern(request.search);
    Page<Row> page;
    {
        Statement count = connection.prepare("SELECT COUNT(*) " + from);
        count.bindAll(request.search, pattern);
        count.step();
        page.total = count.integer(0);
    }
    Statement query = connection.prepare("SELECT " + columns + " " + from + " " + orderBy +
                                         " LIMIT ?3 OFFSET ?4");
    query.bindAll(request.search, pattern, request.pageSize, request.offset());
    while (query.step())
        page.rows.push_back(readRow(query));
    return page;
}

} // namespace zuvo::devbackend
