/*
 * Serves the administrator endpoints that list users, create a user, switch a user's active flag
 * and assign a plan. Each handler first reads and validates request fields, collecting every error
 * before `fields.check()`. It then does all reads and writes inside one database transaction and
 * answers with the JSON built there. Changes are audited under `kAuditType`, using `adminUserView`
 * snapshots taken in the same transaction before and after the change. `registerAdminUserRoutes`
 * binds the handlers to administrator-only routes and captures the backend by reference, so the
 * backend must outlive the router.
 */
#include "backend_context.h"
#include "domain/account_rules.h"
#include "domain/plan_activation.h"
#include "domain/record_json.h"
#include "http/http_error.h"
#include "http/page_query.h"
#include "http/router.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "security/secure_random.h"
#include "storage/plan_repository.h"
#include "storage/user_repository.h"

namespace zuvo::devbackend {
namespace {

// Entity type name attached to every audit entry written by these handlers.
constexpr const char* kAuditType = "User";

// Turns a missing user into a 404 `HttpError`; thrown inside a transaction, it abandons the whole
// handler before any write.
UserRecord findUser(Connection& connection, std::int64_t id) {
    auto user = UserRepository(connection).findById(id);
    if (!user)
        throw HttpError::notFound("The user does not exist.");
    return std::move(*user);
}

// An absent or empty `code` both mean "no code". A code that fails normalization leaves a field
// error and an empty optional, so callers must use `hasError("code")` to tell "rejected" from "not
// given".
std::optional<std::string> readCode(RequestFields& fields) {
    const auto text = fields.optionalText("code", 64);
    if (!text || text->empty())
        return std::nullopt;
    auto code = normalizedAccessCode(*text);
    if (!code)
        fields.addError("code",
                        "The code must have 4 to 64 letters, digits, dashes or underscores.");
    return code;
}

void listUsers(BackendContext& backend, RequestContext& context) {
    // Paging and sort come from the query string, with the sort limited to the columns the
    // repository allows.
    const PageRequest request = readPageQuery(context, UserRepository::sortColumns());
    context.json(200, backend.database.transaction([&](Connection& connection) {
        // Traffic state is advanced in the same transaction before rows are read, as the device
        // and server handlers also do before reporting.
        backend.traffic.advance(connection);
        const Page<UserRecord> page = UserRepository(connection).listPage(request);
        Json data = Json::array();
        for (const UserRecord& user : page.rows)
            data.push_back(adminUserView(backend, connection, user));
        // The page metadata uses the requested page and size plus the repository's total count,
        // not the number of rows returned.
        return pageJson(std::move(data), request.page, request.pageSize, page.total);
    }));
}

void createUser(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const auto code = readCode(fields);
    const auto name = fields.optionalText("name");
    if (name)
        fields.refuseHiddenCharacters("name", *name);
    auto email = fields.optionalText("email");
    // An empty email string is treated the same as no email.
    if (email && email->empty())
        email.reset();
    std::optional<std::string> password;
    // A `password` key holding JSON null counts as no password, so an email account given a null
    // password fails the check below.
    if (fields.has("password") && !context.body().at("password").is_null()) {
        password = fields.requiredText("password", 1024, RequestFields::Trim::no);
        checkNewPassword(fields, "password", *password);
    }
    const bool active = fields.optionalFlag("active").value_or(true);
    const bool isAdmin = fields.optionalFlag("is_admin").value_or(false);
    // `nullableInteger` yields an optional of an optional; `value_or(nullopt)` folds "absent" and
    // "null" into "no plan".
    const auto planId = fields.nullableInteger("plan_id", 1, INT64_MAX).value_or(std::nullopt);
    const std::string subscription = fields.optionalText("subscription", 32).value_or("free");
    if (email && !looksLikeEmail(*email))
        fields.addError("email", "The email must be a valid email address.");
    // A user needs a code or an email. The error is skipped when either field already has its own
    // error, so a malformed code reports only its format.
    if (!code && !email && !fields.hasError("code") && !fields.hasError("email")) {
        fields.addError("code", "The code field is required when no email is given.");
    }
    if (email && !password && !fields.hasError("password")) {
        fields.addError("password", "The password field is required when an email is given.");
    }
    // Only "free" and "active" are accepted, and "active" also needs `plan_id`; "free" with a plan
    // stores the plan without activating it.
    if (subscription != "free" && subscription != "active") {
        fields.addError("subscription", "The subscription must be free or active.");
    } else if (subscription == "active" && !planId) {
        fields.addError("subscription", "An active subscription needs a plan.");
    }
    fields.check();

    // The password is hashed before the transaction opens, so the hashing does not run while the
    // transaction is held.
    const std::optional<std::string> passwordHash =
        password ? std::optional<std::string>(backend.passwords.hash(*password)) : std::nullopt;
    const Json created = backend.database.transaction([&](Connection& connection) {
        UserRepository users(connection);
        const Json nothing = Json::object();
        // A second field collector over an empty object gathers uniqueness and plan errors found
        // in the database, so they are reported together like validation errors.
        RequestFields conflicts(nothing);
        if (code && users.codeTaken(*code))
            conflicts.addError("code", "The code has already been taken.");
        if (email && users.emailTaken(*email))
            conflicts.addError("email", "The email has already been taken.");
        const auto plan = planId ? PlanRepository(connection).findById(*planId) : std::nullopt;
        if (planId && !plan)
            conflicts.addError("plan_id", "The selected plan id is invalid.");
        conflicts.check();

        const std::int64_t now = backend.clock.nowSeconds();
        UserRecord user;
        user.uuid = randomUuid();
        user.code = code;
        user.name = name && !name->empty() ? *name : code.value_or(email.value_or(""));
        user.email = email;
        user.passwordHash = passwordHash;
        user.isAdmin = isAdmin;
        user.active = active;
        // The record always starts as "free"; an active subscription is set only afterwards by
        // `activatePlan`, once the user has an id.
        user.subscription = "free";
        user.planId = planId;
        user.createdAt = user.updatedAt = now;
        // `insert` returns the new id, which `activatePlan` and the audit entry below depend on.
        user.id = users.insert(user);
        if (plan && subscription == "active") {
            activatePlan(connection, user, *plan, now,
                         ActivationSource{"admin", "Created by an administrator", {}});
        }
        Json json = adminUserView(backend, connection, user);
        // A creation is audited with a null before-state and the full view as the after-state.
        backend.audit.record(connection, context, "created", kAuditType, user.id, nullptr, json);
        return json;
    });
    context.json(201, created);
}

void toggleActive(BackendContext& backend, RequestContext& context) {
    const std::int64_t id = context.pathId("id");
    context.json(200, backend.database.transaction([&](Connection& connection) {
        UserRecord user = findUser(connection, id);
        // The caller's own account is refused whichever way the flag would move, so an
        // administrator can neither disable nor re-enable themselves here.
        if (user.id == context.caller().user.id) {
            throw HttpError::invalidField("active", "You cannot disable your own account.");
        }
        // The before-snapshot must be taken before the flag flips, or the audit diff would be
        // empty.
        const Json before = adminUserView(backend, connection, user);
        user.active = !user.active;
        user.updatedAt = backend.clock.nowSeconds();
        UserRepository(connection).update(user);
        Json after = adminUserView(backend, connection, user);
        backend.audit.recordChanges(connection, context, "updated", kAuditType, id, before, after);
        return after;
    }));
}

void assignPlan(BackendContext& backend, RequestContext& context) {
    const std::int64_t id = context.pathId("id");
    RequestFields fields = context.fields();
    const auto planId = fields.optionalInteger("plan_id", 1, INT64_MAX);
    // `optionalInteger` accepts a missing key, so presence is enforced here, and JSON null also
    // counts as missing. After `check()` passes, `*planId` is dereferenced on that basis.
    if (!fields.has("plan_id") || context.body().at("plan_id").is_null()) {
        fields.addError("plan_id", "The plan id field is required.");
    }
    // `status` defaults to "active", and "active" is the only value allowed.
    const std::string status = fields.optionalText("status", 32).value_or("active");
    if (status != "active")
        fields.addError("status", "The status must be active.");
    const auto notes = fields.optionalText("notes", 1000);
    fields.check();

    context.json(200, backend.database.transaction([&](Connection& connection) {
        UserRecord user = findUser(connection, id);
        // An unknown plan is reported as a field error, not as a 404, because it comes from the
        // body and not from the path.
        const auto plan = PlanRepository(connection).findById(*planId);
        if (!plan)
            throw HttpError::invalidField("plan_id", "The selected plan id is invalid.");
        const Json before = adminUserView(backend, connection, user);
        const SubscriptionRecord entry =
            activatePlan(connection, user, *plan, backend.clock.nowSeconds(),
                         ActivationSource{"admin", notes && !notes->empty() ? notes : std::nullopt,
                                          std::nullopt});
        Json after = adminUserView(backend, connection, user);
        backend.audit.recordChanges(connection, context, "plan_assigned", kAuditType, id, before,
                                    after);
        // The answer carries the updated user view and the subscription entry that `activatePlan`
        // returned.
        return Json{{"message", "The plan was assigned."},
                    {"user", after},
                    {"subscription", subscriptionJson(entry, backend.clock.nowSeconds())}};
    }));
}

} // namespace

// All four routes require an administrator. Each lambda holds a reference to `backend`.
void registerAdminUserRoutes(Router& router, BackendContext& backend) {
    router.add("GET", "/api/admin/users", Access::administrator,
               [&backend](RequestContext& c) { listUsers(backend, c); });
    router.add("POST", "/api/admin/users", Access::administrator,
               [&backend](RequestContext& c) { createUser(backend, c); });
    router.add("POST", "/api/admin/users/{id}/toggle-active", Access::administrator,
               [&backend](RequestContext& c) { toggleActive(backend, c); });
    router.add("POST", "/api/admin/users/{id}/assign-plan", Access::administrator,
               [&backend](RequestContext& c) { assignPlan(backend, c); });
}

} // namespace zuvo::devbackend
