/*
 * Maps rows of the users table to UserRecord values over the Connection the repository was built
 * with. Every read selects the same column list and decodes it with readUser, whose indexes follow
 * that list. Every write binds the fields through bindColumns, in the order the INSERT and UPDATE
 * statements name them. Lookups by e-mail and code share findOne, which fills a one-placeholder
 * WHERE clause. Paged listing hands the search filter, a sort expression from a fixed table and
 * readUser to searchedPage, and usage totals come from the user's rows in devices.
 */
#include "storage/user_repository.h"

#include "storage/database.h"
#include "storage/searched_page.h"

namespace zuvo::devbackend {
namespace {

// The position of each name here is the index readUser reads it from, so adding, removing or
// moving a column means changing readUser to match.
constexpr std::string_view kColumns = "id, uuid, code, name, email, password_hash, is_admin, "
                                      "active, subscription, plan_id, stripe_customer_id, "
                                      "stripe_subscription_id, subscription_started_at, "
                                      "subscription_ends_at, subscription_renewed_at, "
                                      "subscription_canceled_at, created_at, updated_at";

// An empty ?1 makes the first term true, so every row passes and the search is off; otherwise a
// row passes when any of the four columns is LIKE ?2. Each LIKE names backslash as its escape
// character, so a pattern can hold a literal % or _ written as \% or \_.
constexpr std::string_view kSearch = " WHERE (?1 = '' OR name LIKE ?2 ESCAPE '\\' OR email LIKE ?2 "
                                     "ESCAPE '\\' OR code LIKE ?2 ESCAPE '\\'"
                                     " OR uuid LIKE ?2 ESCAPE '\\')";

// Reads the current row of a stepped statement by position, so it must only be given statements
// that selected kColumns; nullable columns go through the optional accessors.
UserRecord readUser(const Statement& row) {
    UserRecord user;
    user.id = row.integer(0);
    user.uuid = row.text(1);
    user.code = row.optionalText(2);
    user.name = row.text(3);
    user.email = row.optionalText(4);
    user.passwordHash = row.optionalText(5);
    user.isAdmin = row.boolean(6);
    user.active = row.boolean(7);
    user.subscription = row.text(8);
    user.planId = row.optionalInteger(9);
    user.stripeCustomerId = row.optionalText(10);
    user.stripeSubscriptionId = row.optionalText(11);
    user.subscriptionStartedAt = row.optionalInteger(12);
    user.subscriptionEndsAt = row.optionalInteger(13);
    user.subscriptionRenewedAt = row.optionalInteger(14);
    user.subscriptionCanceledAt = row.optionalInteger(15);
    user.createdAt = row.integer(16);
    user.updatedAt = row.integer(17);
    return user;
}

// `where` is pasted into the SQL text, and the callers in this file pass only fixed clauses; the
// looked-up value reaches the database only through placeholder 1. When several rows match, only
// the first one stepped is returned.
std::optional<UserRecord> findOne(Connection& connection, std::string_view where,
                                  const std::string& value) {
    Statement query = connection.prepare("SELECT " + std::string(kColumns) + " FROM users WHERE " +
                                         std::string(where));
    query.bind(1, value);
    // A false step means no row matched, which is the empty answer rather than an error.
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

// Binds every column but id, in the column order of the INSERT and UPDATE below (1 to 17).
void bindColumns(Statement& statement, const UserRecord& user) {
    // The arguments take positions 1 to 17 in the order given, and id is left out so that update
    // can bind it as the 18th placeholder, after these.
    statement.bindAll(user.uuid, user.code, user.name, user.email, user.passwordHash, user.isAdmin,
                      user.active, user.subscription, user.planId, user.stripeCustomerId,
                      user.stripeSubscriptionId, user.subscriptionStartedAt,
                      user.subscriptionEndsAt, user.subscriptionRenewedAt,
                      user.subscriptionCanceledAt, user.createdAt, user.updatedAt);
}

} // namespace

// Maps the sort names a request may use to SQL ORDER BY expressions, with name and e-mail ordered
// without regard to letter case. The function-local static is built once on first use and shared
// by every call.
const SortColumns& UserRepository::sortColumns() {
    static const SortColumns columns{{"id", "id"},
                                     {"name", "name COLLATE NOCASE"},
                                     {"email", "email COLLATE NOCASE"},
                                     {"created_at", "created_at"},
                                     {"subscription", "subscription"}};
    return columns;
}

std::optional<UserRecord> UserRepository::findById(std::int64_t id) {
    // Binds an integer id, which findOne cannot take because it binds only a string.
    Statement query =
        connection_.prepare("SELECT " + std::string(kColumns) + " FROM users WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readUser(query);
}

std::optional<UserRecord> UserRepository::findByEmail(const std::string& email) {
    return findOne(connection_, "email = ?", email);
}

std::optional<UserRecord> UserRepository::findByCode(const std::string& code) {
    return findOne(connection_, "code = ?", code);
}

bool UserRepository::emailTaken(const std::string& email) {
    // Loads the whole row only to test that it exists; a user's own address counts as taken too,
    // so an edit that keeps it still finds a match.
    return findByEmail(email).has_value();
}

bool UserRepository::codeTaken(const std::string& code) {
    return findByCode(code).has_value();
}

std::int64_t UserRepository::count() {
    Statement query = connection_.prepare("SELECT COUNT(*) FROM users");
    // COUNT(*) always yields exactly one row, so the step result is not checked.
    query.step();
    return query.integer(0);
}

std::int64_t UserRepository::insert(const UserRecord& user) {
    Statement insert = connection_.prepare(
        "INSERT INTO users (uuid, code, name, email, password_hash, is_admin, active, "
        "subscription, plan_id, "
        "stripe_customer_id, stripe_subscription_id, subscription_started_at, "
        "subscription_ends_at, "
        "subscription_renewed_at, subscription_canceled_at, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    bindColumns(insert, user);
    insert.run();
    // Read right after run on the same connection, so the id is the one just inserted.
    return connection_.lastInsertId();
}

void UserRepository::update(const UserRecord& user) {
    Statement update = connection_.prepare(
        "UPDATE users SET uuid = ?, code = ?, name = ?, email = ?, password_hash = ?, is_admin = "
        "?, active = ?, "
        "subscription = ?, plan_id = ?, stripe_customer_id = ?, stripe_subscription_id = ?, "
        "subscription_started_at = ?, subscription_ends_at = ?, subscription_renewed_at = ?, "
        "subscription_canceled_at = ?, created_at = ?, updated_at = ? WHERE id = ?");
    bindColumns(update, user);
    // Placeholder 18 is the WHERE id; when no row has that id nothing changes, and the method does
    // not report it.
    update.bind(18, user.id);
    update.run();
}

UserUsage UserRepository::usage(std::int64_t userId) {
    // SUM over no rows gives NULL, and COALESCE turns that into 0, so a user with no devices gets
    // {0, 0, 0}; an aggregate without GROUP BY always yields one row, so the step is not checked.
    Statement query = connection_.prepare("SELECT COALESCE(SUM(download_bytes), 0), "
                                          "COALESCE(SUM(upload_bytes), 0), COUNT(*) FROM devices "
                                          "WHERE user_id = ?");
    query.bind(1, userId);
    query.step();
    return UserUsage{query.integer(0), query.integer(1), query.integer(2)};
}

Page<UserRecord> UserRepository::listPage(const PageRequest& request) {
    // The FROM clause carries the kSearch filter, and the ORDER BY comes from the sort table with
    // "id" passed as its last argument.
    return searchedPage<UserRecord>(
        connection_, std::string(kColumns), "FROM users" + std::string(kSearch),
        sortColumns().orderBy(request.sortBy, request.descending, "id"), request, readUser);
}

} // namespace zuvo::devbackend
