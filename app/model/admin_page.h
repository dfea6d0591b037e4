#pragma once

#include <QtGlobal>
#include <vector>

// One page of an administration list with its place among the pages.
template <typename Entry> struct AdminPage {
    std::vector<Entry> items;
    qint64 currentPage = 1;
    qint64 lastPage = 1;

    bool hasPrevious() const { return currentPage >= 2; }
    bool hasNext() const { return currentPage < lastPage; }

    friend bool operator==(const AdminPage&, const AdminPage&) = default;
};
