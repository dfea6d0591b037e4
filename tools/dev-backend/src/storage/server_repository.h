/*
 * Declares the servers table's repository. It borrows a Connection that must outlive it, and its
 * private list takes a fixed WHERE fragment shared by listAll and listPublic.
 */
#pragma once

#include "storage/records.h"

#include <optional>
#include <vector>

namespace zuvo::devbackend {

class Connection;

class ServerRepository {
public:
    explicit ServerRepository(Connection& connection) : connection_(connection) {}

    std::optional<ServerRecord> findById(std::int64_t id);
    std::vector<ServerRecord> listAll();
    // The servers shown to users.
    std::vector<ServerRecord> listPublic();

    std::int64_t insert(const ServerRecord& server);
    void update(const ServerRecord& server);
    void remove(std::int64_t id);
    void addTraffic(std::int64_t id, std::int64_t bytes);

private:
    std::vector<ServerRecord> list(const char* where);

    Connection& connection_;
};

} // namespace zuvo::devbackend
