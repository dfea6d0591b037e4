/*
 * Each optional field of the User record becomes a QVariant holding its value. An absent field
 * becomes an empty QVariant, which QML sees as undefined.
 */
#include "providers/user_view.h"

namespace {

// An empty std::optional gives a default-constructed, invalid QVariant.
template <typename T> QVariant orUndefined(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

QVariant UserView::code() const {
    return orUndefined(user_.code);
}

QVariant UserView::trafficUsed() const {
    return orUndefined(user_.trafficUsed);
}

QVariant UserView::trafficLimit() const {
    return orUndefined(user_.trafficLimit);
}

QVariant UserView::subscription() const {
    return orUndefined(user_.subscription);
}

QVariant UserView::planId() const {
    return orUndefined(user_.planId);
}

QVariant UserView::subscriptionStartedAt() const {
    return orUndefined(user_.subscriptionStartedAt);
}

QVariant UserView::subscriptionEndsAt() const {
    return orUndefined(user_.subscriptionEndsAt);
}

QVariant UserView::subscriptionRenewedAt() const {
    return orUndefined(user_.subscriptionRenewedAt);
}

QVariant UserView::subscriptionCanceledAt() const {
    return orUndefined(user_.subscriptionCanceledAt);
}
