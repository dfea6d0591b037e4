/*
 * Keeps checkout sessions keyed by a text id that the caller supplies. Inserts therefore return
 * nothing, and lookups and status changes go by that id.
 */
#include "storage/checkout_session_repository.h"

#include "storage/database.h"

namespace zuvo::devbackend {

void CheckoutSessionRepository::insert(const CheckoutSessionRecord& session) {
    Statement insert =
        connection_.prepare("INSERT INTO checkout_sessions (id, user_id, plan_id, success_url, "
                            "cancel_url, status, created_at, expires_at) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bindAll(session.id, session.userId, session.planId, session.successUrl,
                   session.cancelUrl, session.status, session.createdAt, session.expiresAt);
    insert.run();
}

std::optional<CheckoutSessionRecord> CheckoutSessionRepository::find(const std::string& id) {
    Statement query = connection_.prepare(
        "SELECT id, user_id, plan_id, success_url, cancel_url, status, created_at, expires_at "
        "FROM checkout_sessions WHERE id = ?");
    query.bind(1, id);
    // A missing id gives an empty optional rather than an error.
    if (!query.step())
        return std::nullopt;
    // Columns are read in the order the SELECT lists them, which is the positional order of the
    // record's fields.
    return CheckoutSessionRecord{query.text(0),    query.integer(1), query.integer(2),
                                 query.text(3),    query.text(4),    query.text(5),
                                 query.integer(6), query.integer(7)};
}

void CheckoutSessionRepository::setStatus(const std::string& id, const std::string& status) {
    Statement update = connection_.prepare("UPDATE checkout_sessions SET status = ? WHERE id = ?");
    update.bindAll(status, id);
    // An unknown id changes no row and raises nothing.
    update.run();
}

} // namespace zuvo::devbackend
