#include "signed_in_user.h"

#include "model/variant_json.h"
#include "providers/user_view.h"

std::optional<User> signedInUser(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<UserView>())
        return value.value<UserView>().record();
    return variant_json::toRecord<User>(value);
}
