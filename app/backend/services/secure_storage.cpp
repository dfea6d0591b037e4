/*
 * Keeps the process-wide SecureStorage in a static slot, filled with a keychain store on first
 * use.
 */
#include "services/secure_storage.h"

#include "services/keychain_secure_storage.h"

namespace {

std::shared_ptr<SecureStorage>& sharedSlot() {
    static std::shared_ptr<SecureStorage> slot;
    return slot;
}

} // namespace

std::shared_ptr<SecureStorage> SecureStorage::shared() {
    auto& slot = sharedSlot();
    // Also reached after setShared(nullptr): the next call builds a new keychain store.
    if (!slot)
        slot = std::make_shared<KeychainSecureStorage>();
    return slot;
}

void SecureStorage::setShared(std::shared_ptr<SecureStorage> storage) {
    sharedSlot() = std::move(storage);
}
