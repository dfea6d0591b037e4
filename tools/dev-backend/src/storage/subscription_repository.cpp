/*
 * Writes and reads subscription history rows, one SubscriptionRecord per row. insert binds the
 * members in its column order, listForUser reads them back by fixed column index, and endActive
 * closes the user's entries still marked "active". endActive must run before the new active row is
 * inserted, or it would end that row too.
 */
#include "storage/subscription_repository.h"

#include "storage/database.h"

namespace zuvo::devbackend {

std::int64_t SubscriptionRepository::insert(const SubscriptionRecord& entry) {
    Statement insert =
        connection_.prepare("INSERT INTO subscriptions (user_id, plan_id, plan_name, subscription, "
                            "started_at, ends_at, price_cents, "
                            "currency, traffic_limit, stripe_subscription_id, stripe_price_id, "
                            "notes, payment_type, created_at) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The argument order must match the column list above. planId, endsAt and the three optional
    // texts go to the nullable columns.
    insert.bindAll(entry.userId, entry.planId, entry.planName, entry.subscription, entry.startedAt,
                   entry.endsAt, entry.priceCents, entry.currency, entry.trafficLimit,
                   entry.stripeSubscriptionId, entry.stripePriceId, entry.notes, entry.paymentType,
                   entry.createdAt);
    insert.run();
    return connection_.lastInsertId();
}

std::vector<SubscriptionRecord> SubscriptionRepository::listForUser(std::int64_t userId) {
    // Ids only grow under AUTOINCREMENT, so id DESC lists the newest activation first.
    Statement query = connection_.prepare(
        "SELECT id, user_id, plan_id, plan_name, subscription, started_at, ends_at, price_cents, "
        "currency, "
        "traffic_limit, stripe_subscription_id, stripe_price_id, notes, payment_type, created_at "
        "FROM subscriptions WHERE user_id = ? ORDER BY id DESC");
    query.bind(1, userId);
    std::vector<SubscriptionRecord> entries;
    while (query.step()) {
        SubscriptionRecord entry;
        // Indexes follow the SELECT list, from 0 (id) to 14 (created_at).
        entry.id = query.integer(0);
        entry.userId = query.integer(1);
        // Empty once the plan has been deleted. planName still shows what was bought.
        entry.planId = query.optionalInteger(2);
        entry.planName = query.text(3);
        entry.subscription = query.text(4);
        entry.startedAt = query.integer(5);
        entry.endsAt = query.optionalInteger(6);
        entry.priceCents = query.integer(7);
        entry.currency = query.text(8);
        entry.trafficLimit = query.integer(9);
        entry.stripeSubscriptionId = query.optionalText(10);
        entry.stripePriceId = query.optionalText(11);
        entry.notes = query.optionalText(12);
        entry.paymentType = query.text(13);
        entry.createdAt = query.integer(14);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void SubscriptionRepository::endActive(std::int64_t userId) {
    // Only rows still "active" change, and rows already "ended" are left alone. A user with no
    // active row makes this a no-op.
    Statement update = connection_.prepare("UPDATE subscriptions SET subscription = 'ended' WHERE "
                                           "user_id = ? AND subscription = 'active'");
    update.bind(1, userId);
    update.run();
}

} // namespace zuvo::devbackend
