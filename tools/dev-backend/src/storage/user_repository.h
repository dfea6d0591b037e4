#pragma once

#include "storage/page_request.h"
#include "storage/records.h"
#include "storage/sort_columns.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

class UserRepository {
public:
    static const SortColumns& sortColumns();

    explicit UserRepository(Connection& connection) : connection_(connection) {}

    std::optional<UserRecord> findById(std::int64_t id);
    // E-mail addresses compare without regard to letter case.
    std::optional<UserRecord> findByEmail(const std::string& email);
    std::optional<UserRecord> findByCode(const std::string& code);
    bool emailTaken(const std::string& email);
    bool codeTaken(const std::string& code);
    std::int64_t count();

    // Inserts every field but `id` and returns the new id.
    std::int64_t insert(const UserRecord& user);
    // Writes every field of the row `user.id`.
    void update(const UserRecord& user);

    UserUsage usage(std::int64_t userId);
    // Matches the search text in name, e-mail, access code and uuid.
    Page<UserRecord> listPage(const PageRequest& request);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
