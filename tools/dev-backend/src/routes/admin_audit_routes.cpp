/*
 * Registers one administrator route that returns a page of audit log entries. The entries come
 * from AuditLogRepository::latest inside a transaction and are wrapped by pageJson with the page
 * number, page size and total count.
 */
#include "backend_context.h"
#include "domain/record_json.h"
#include "http/page_query.h"
#include "http/router.h"
#include "routes/routes.h"
#include "storage/audit_log_repository.h"

namespace zuvo::devbackend {

void registerAdminAuditRoutes(Router& router, BackendContext& backend) {
    router.add("GET", "/api/admin/audit-logs/paginate-last", Access::administrator,
               [&backend](RequestContext& context) {
                   // readPositiveQuery is given 20 and 100 for per_page, and 1 and 1,000,000 for
                   // page.
                   const std::int64_t perPage = readPositiveQuery(context, "per_page", 20, 100);
                   const std::int64_t page = readPositiveQuery(context, "page", 1, 1'000'000);
                   context.json(200, backend.database.transaction([&](Connection& connection) {
                       const Page<AuditLogRecord> entries =
                           AuditLogRepository(connection).latest(page, perPage);
                       Json data = Json::array();
                       for (const AuditLogRecord& entry : entries.rows)
                           data.push_back(auditLogJson(entry));
                       return pageJson(std::move(data), page, perPage, entries.total);
                   }));
               });
}

} // namespace zuvo::devbackend
