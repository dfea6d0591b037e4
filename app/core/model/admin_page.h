/*
 * Reads one page of a paginated administration list into its entries and its position, and tells
 * whether neighbouring pages exist. Entry is any record type with a static fromJson, and an error
 * from any single entry fails the whole page.
 */
#pragma once

#include "model/json_fields.h"
#include "model/json_map.h"
#include "model/model_parse_error.h"

#include <QtGlobal>
#include <vector>

// One page of an administration list with its place among the pages.
template <typename Entry> struct AdminPage {
    std::vector<Entry> items;
    qint64 currentPage = 1;
    qint64 lastPage = 1;

    // Example: page 1 of 3 has no previous page but a next one; page 3 of 3 has no next one.
    bool hasPrevious() const { return currentPage >= 2; }
    bool hasNext() const { return currentPage < lastPage; }

    // A page answer: its entries under "data", each read by Entry::fromJson.
    static AdminPage fromJson(const JsonMap& page) {
        constexpr const char* kRecord = "AdminPage";
        json_fields::requireObject(page, kRecord);
        // Missing page numbers default to 1, so an answer without them reads as a single page.
        AdminPage result{
            .items = {},
            .currentPage = json_fields::strictInt(page, kRecord, "current_page").value_or(1),
            .lastPage = json_fields::strictInt(page, kRecord, "last_page").value_or(1),
        };
        // A missing "data" leaves the page empty; one that is present but not an array is refused.
        if (const JsonMap* entries = json_fields::member(page, "data")) {
            if (!entries->is_array())
                throw ModelParseError("AdminPage: \"data\" must be an array");
            result.items.reserve(entries->size());
            for (const JsonMap& entry : *entries)
                result.items.push_back(Entry::fromJson(entry));
        }
        return result;
    }

    friend bool operator==(const AdminPage&, const AdminPage&) = default;
};
