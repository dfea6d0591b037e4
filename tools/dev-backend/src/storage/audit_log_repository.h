#pragma once

#include "storage/page_request.h"
#include "storage/records.h"

namespace zuvo::devbackend {

class Connection;

class AuditLogRepository {
public:
    explicit AuditLogRepository(Connection& connection) : connection_(connection) {}

    std::int64_t insert(const AuditLogRecord& entry);
    // Newest first; search and sort do not apply.
    Page<AuditLogRecord> latest(std::int64_t page, std::int64_t perPage);

private:
    Connection& connection_;
};

} // namespace zuvo::devbackend
