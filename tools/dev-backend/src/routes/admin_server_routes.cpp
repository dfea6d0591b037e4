#include "backend_context.h"
#include "domain/record_json.h"
#include "http/http_error.h"
#include "http/router.h"
#include "routes/routes.h"
#include "storage/server_fields.h"
#include "storage/server_repository.h"

namespace zuvo::devbackend {
namespace {

constexpr const char* kAuditType = "Server";

ServerRecord findServer(Connection& connection, std::int64_t id)
{
    auto server = ServerRepository(connection).findById(id);
    if (!server) throw HttpError::notFound("The server does not exist.");
    return std::move(*server);
}

// Applies the members present in the body; a new server must name every required field.
void applyServerFields(RequestContext& context, ServerRecord& server, bool creating)
{
    RequestFields fields = context.fields();
    for (const ServerField& field : serverFields()) {
        if (!creating && !fields.has(field.jsonKey)) continue;
        switch (field.kind) {
        case ServerField::Kind::text:
            if (field.required) {
                server.*field.text = fields.requiredText(field.jsonKey, field.maxLength);
            } else if (const auto text = fields.optionalText(field.jsonKey, field.maxLength)) {
                server.*field.text = *text;
            }
            break;
        case ServerField::Kind::integer:
            if (const auto number = fields.optionalInteger(field.jsonKey, field.minimum, field.maximum)) {
                server.*field.integer = *number;
            }
            break;
        case ServerField::Kind::flag:
            if (const auto flag = fields.optionalFlag(field.jsonKey)) server.*field.flag = *flag;
            break;
        }
    }
    if (server.paymentType != "free" && server.paymentType != "paid" && !fields.hasError("server_Payment_type")) {
        fields.addError("server_Payment_type", "The server payment type must be free or paid.");
    }
    fields.check();
}

void listServers(BackendContext& backend, RequestContext& context)
{
    context.json(200, backend.database.transaction([&](Connection& connection) {
        backend.traffic.advance(connection);
        Json servers = Json::array();
        for (const ServerRecord& server : ServerRepository(connection).listAll()) servers.push_back(adminServerJson(server));
        return servers;
    }));
}

void createServer(BackendContext& backend, RequestContext& context)
{
    ServerRecord server;
    applyServerFields(context, server, true);
    server.createdAt = server.updatedAt = backend.clock.nowSeconds();
    context.json(201, backend.database.transaction([&](Connection& connection) {
        ServerRepository servers(connection);
        const Json json = adminServerJson(*servers.findById(servers.insert(server)));
        backend.audit.record(connection, context, "created", kAuditType, json.at("id").get<std::int64_t>(), nullptr,
                             json);
        return json;
    }));
}

void updateServer(BackendContext& backend, RequestContext& context)
{
    const std::int64_t id = context.pathId("id");
    context.json(200, backend.database.transaction([&](Connection& connection) {
        ServerRecord server = findServer(connection, id);
        const Json before = adminServerJson(server);
        applyServerFields(context, server, false);
        server.updatedAt = backend.clock.nowSeconds();
        ServerRepository(connection).update(server);
        Json after = adminServerJson(server);
        backend.audit.recordChanges(connection, context, "updated", kAuditType, id, before, after);
        return after;
    }));
}

void deleteServer(BackendContext& backend, RequestContext& context)
{
    const std::int64_t id = context.pathId("id");
    backend.database.transaction([&](Connection& connection) {
        const ServerRecord server = findServer(connection, id);
        ServerRepository(connection).remove(id);
        backend.audit.record(connection, context, "deleted", kAuditType, id, adminServerJson(server), nullptr);
    });
    context.noContent();
}

} // namespace

void registerAdminServerRoutes(Router& router, BackendContext& backend)
{
    router.add("GET", "/api/admin/servers", Access::administrator,
               [&backend](RequestContext& c) { listServers(backend, c); });
    router.add("POST", "/api/admin/servers", Access::administrator,
               [&backend](RequestContext& c) { createServer(backend, c); });
    router.add("PUT", "/api/admin/servers/{id}", Access::administrator,
               [&backend](RequestContext& c) { updateServer(backend, c); });
    router.add("DELETE", "/api/admin/servers/{id}", Access::administrator,
               [&backend](RequestContext& c) { deleteServer(backend, c); });
}

} // namespace zuvo::devbackend
