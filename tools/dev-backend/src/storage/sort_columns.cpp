/*
 * Finds sort keys by a linear search over the pairs given at construction and turns a known key
 * into an ORDER BY clause. The stored string_views do not own their text, so the strings passed in
 * must outlive the object.
 */
#include "storage/sort_columns.h"

#include <stdexcept>

namespace zuvo::devbackend {

SortColumns::SortColumns(
    std::initializer_list<std::pair<std::string_view, std::string_view>> columns)
    : columns_(columns) {}

bool SortColumns::contains(std::string_view key) const {
    for (const auto& [name, expression] : columns_) {
        if (name == key)
            return true;
    }
    return false;
}

std::vector<std::string> SortColumns::keys() const {
    std::vector<std::string> names;
    for (const auto& [name, expression] : columns_)
        names.emplace_back(name);
    return names;
}

std::string SortColumns::orderBy(std::string_view key, bool descending,
                                 std::string_view tieBreaker) const {
    for (const auto& [name, expression] : columns_) {
        if (name == key) {
            // Example: key "name" tied to the expression name, ascending, tie breaker id, gives
            // "ORDER BY name ASC, id DESC".
            return "ORDER BY " + std::string(expression) + (descending ? " DESC, " : " ASC, ") +
                   std::string(tieBreaker) + " DESC";
        }
    }
    throw std::invalid_argument("unknown sort key");
}

} // namespace zuvo::devbackend
