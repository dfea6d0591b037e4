/*
 * Converts a user view to its record directly; any other variant goes through the JSON conversion.
 */
#include "signed_in_user.h"

#include "providers/user_view.h"
#include "ui/variant_json.h"

std::optional<User> signedInUser(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<UserView>())
        return value.value<UserView>().record();
    return variant_json::toRecord<User>(value);
}
