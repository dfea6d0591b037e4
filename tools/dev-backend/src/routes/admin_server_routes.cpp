/*
 * Registers the admin server routes. A GET advances traffic and returns every server in one array,
 * and the shared create, update and delete routes follow. Validation is table-driven: serverFields
 * lists each JSON member with its kind, limits and a pointer to the ServerRecord member it fills.
 * One loop therefore reads every member, and a final check enforces the payment type on the
 * resulting record.
 */
#include "domain/record_json.h"
#include "routes/admin_resource.h"
#include "routes/routes.h"
#include "storage/server_fields.h"
#include "storage/server_repository.h"

namespace zuvo::devbackend {
namespace {

// Applies the members present in the body; a new server must name every required field.
void applyServerFields(RequestContext& context, ServerRecord& server, bool creating) {
    RequestFields fields = context.fields();
    for (const ServerField& field : serverFields()) {
        // On update only the members present in the body are touched. On create every field is
        // visited, so required ones report when missing.
        if (!creating && !fields.has(field.jsonKey))
            continue;
        switch (field.kind) {
        case ServerField::Kind::text:
            if (field.required) {
                // server.*field.text writes through a pointer to member, so the table entry alone
                // decides which record member is filled.
                server.*field.text = fields.requiredText(field.jsonKey, field.maxLength);
            } else if (const auto text = fields.optionalText(field.jsonKey, field.maxLength)) {
                server.*field.text = *text;
            }
            if (field.shownAsIs)
                fields.refuseHiddenCharacters(field.jsonKey, server.*field.text);
            break;
        case ServerField::Kind::integer:
            if (const auto number =
                    fields.optionalInteger(field.jsonKey, field.minimum, field.maximum)) {
                server.*field.integer = *number;
            }
            break;
        case ServerField::Kind::flag:
            if (const auto flag = fields.optionalFlag(field.jsonKey))
                server.*field.flag = *flag;
            break;
        }
    }
    // The payment type is checked on the resulting record, so an update that omits it still fails
    // if the stored value is neither free nor paid. The hasError test keeps a field that was
    // already rejected from getting a second message.
    if (server.paymentType != "free" && server.paymentType != "paid" &&
        !fields.hasError("server_Payment_type")) {
        fields.addError("server_Payment_type", "The server payment type must be free or paid.");
    }
    fields.check();
}

} // namespace

void registerAdminServerRoutes(Router& router, BackendContext& backend) {
    // The console shows every server at once, as a plain array.
    router.add("GET", "/api/admin/servers", Access::administrator,
               [&backend](RequestContext& context) {
                   context.json(200, backend.database.transaction([&](Connection& connection) {
                       backend.traffic.advance(connection);
                       Json servers = Json::array();
                       for (const ServerRecord& server : ServerRepository(connection).listAll()) {
                           servers.push_back(adminServerJson(server));
                       }
                       return servers;
                   }));
               });
    registerAdminResource<ServerRecord>(
        router, backend,
        {.path = "/api/admin/servers",
         .auditType = "Server",
         .missingMessage = "The server does not exist.",
         .find = [](Connection& c, std::int64_t id) { return ServerRepository(c).findById(id); },
         .insert = [](Connection& c,
                      ServerRecord& server) { return ServerRepository(c).insert(server); },
         .update = [](Connection& c,
                      const ServerRecord& server) { ServerRepository(c).update(server); },
         .remove = [](Connection& c,
                      const ServerRecord& server) { ServerRepository(c).remove(server.id); },
         .toJson = adminServerJson,
         .apply =
             [](Connection&, RequestContext& context, ServerRecord& server, bool creating) {
                 // The Connection from the shared apply signature is ignored, because server
                 // validation reads only the request body.
                 applyServerFields(context, server, creating);
             }});
}

} // namespace zuvo::devbackend
