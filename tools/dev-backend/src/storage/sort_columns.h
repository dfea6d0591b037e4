#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::devbackend {

// The sort keys a list offers, each tied to a fixed SQL expression. ORDER BY cannot take a
// bound parameter, so only these fixed texts ever reach the query.
class SortColumns {
public:
    SortColumns(std::initializer_list<std::pair<std::string_view, std::string_view>> columns);

    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;
    // "ORDER BY <expression> ASC|DESC, id DESC"; throws std::invalid_argument for an unknown key.
    std::string orderBy(std::string_view key, bool descending, std::string_view tieBreaker) const;

private:
    std::vector<std::pair<std::string_view, std::string_view>> columns_;
};

} // namespace zuvo::devbackend
