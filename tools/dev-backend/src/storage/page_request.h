#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuvo::devbackend {

// One page of a list, as asked for by the caller. `sortBy` is one of the keys the repository
// names as sortable; the HTTP layer refuses any other before a query is built.
struct PageRequest {
    std::int64_t page = 1;
    std::int64_t pageSize = 10;
    std::string search;
    std::string sortBy = "id";
    bool descending = true;

    std::int64_t offset() const { return (page - 1) * pageSize; }
};

template <typename Row> struct Page {
    std::vector<Row> rows;
    std::int64_t total = 0;
};

// LIKE pattern that finds `search` anywhere, with the wildcards in it taken literally
// (used with ESCAPE '\').
std::string containsPattern(const std::string& search);

} // namespace zuvo::devbackend
