/*
 * Declares a repository that stores checkout sessions, looks them up and updates their status,
 * over a Connection it holds by reference and that must outlive it.
 */
#pragma once

#include "storage/records.h"

#include <optional>
#include <string>

namespace zuvo::devbackend {

class Connection;

class CheckoutSessionRepository {
public:
    explicit CheckoutSessionRepository(Connection& connection) : connection_(connection) {}

    void insert(const CheckoutSessionRecord& session);
    std::optional<CheckoutSessionRecord> find(const std::string& id);
    void setStatus(const std::string& id, const std::string& status);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
