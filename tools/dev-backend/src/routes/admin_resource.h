#pragma once

#include "backend_context.h"
#include "http/http_error.h"
#include "http/router.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zuvo::devbackend {

// One kind of record the admin console creates, updates and deletes. The three routes and their
// audit entries work alike for every kind; only these pieces differ. Records carry `id`,
// `createdAt` and `updatedAt`.
template <typename Record> struct AdminResource {
    std::string path;           // "/api/admin/servers"; items live at path + "/{id}"
    std::string auditType;      // "Server"
    std::string missingMessage; // the 404 sentence
    std::function<std::optional<Record>(Connection&, std::int64_t)> find;
    std::function<std::int64_t(Connection&, Record&)> insert;
    std::function<void(Connection&, const Record&)> update;
    // May refuse with an HttpError (a record still in use).
    std::function<void(Connection&, const Record&)> remove;
    std::function<Json(const Record&)> toJson;
    // Applies the request body; a new record must name every required member.
    std::function<void(Connection&, RequestContext&, Record&, bool creating)> apply;

    Record load(Connection& connection, std::int64_t id) const {
        auto record = find(connection, id);
        if (!record)
            throw HttpError::notFound(missingMessage);
        return std::move(*record);
    }
};

// Loads the record named in the path, lets `change` alter it, stores it and logs what changed
// under `action`; answers with the stored record.
template <typename Record>
void changeAudited(BackendContext& backend, RequestContext& context,
                   const AdminResource<Record>& resource, const std::string& action,
                   const std::function<void(Connection&, Record&)>& change) {
    const std::int64_t id = context.pathId("id");
    context.json(200, backend.database.transaction([&](Connection& connection) {
        Record record = resource.load(connection, id);
        const Json before = resource.toJson(record);
        change(connection, record);
        record.updatedAt = backend.clock.nowSeconds();
        resource.update(connection, record);
        Json after = resource.toJson(resource.load(connection, id));
        backend.audit.recordChanges(connection, context, action, resource.auditType, id, before,
                                    after);
        return after;
    }));
}

// POST path (201), PUT path/{id} (200, only the members sent change), DELETE path/{id} (204).
template <typename Record>
void registerAdminResource(Router& router, BackendContext& backend,
                           AdminResource<Record> resource) {
    const auto shared = std::make_shared<const AdminResource<Record>>(std::move(resource));
    const std::string& path = shared->path;
    router.add("POST", path, Access::administrator, [&backend, shared](RequestContext& context) {
        context.json(201, backend.database.transaction([&](Connection& connection) {
            Record record;
            shared->apply(connection, context, record, true);
            record.createdAt = record.updatedAt = backend.clock.nowSeconds();
            const std::int64_t id = shared->insert(connection, record);
            const Json json = shared->toJson(shared->load(connection, id));
            backend.audit.record(connection, context, "created", shared->auditType, id, nullptr,
                                 json);
            return json;
        }));
    });
    router.add(
        "PUT", path + "/{id}", Access::administrator, [&backend, shared](RequestContext& context) {
            changeAudited<Record>(backend, context, *shared, "updated",
                                  [&context, shared](Connection& connection, Record& record) {
                                      shared->apply(connection, context, record, false);
                                  });
        });
    router.add("DELETE", path + "/{id}", Access::administrator,
               [&backend, shared](RequestContext& context) {
                   const std::int64_t id = context.pathId("id");
                   backend.database.transaction([&](Connection& connection) {
                       const Record record = shared->load(connection, id);
                       shared->remove(connection, record);
                       backend.audit.record(connection, context, "deleted", shared->auditType, id,
                                            shared->toJson(record), nullptr);
                   });
                   context.noContent();
               });
}

} // namespace zuvo::devbackend
