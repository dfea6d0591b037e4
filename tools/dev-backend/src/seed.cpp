/*
 * Fills an empty database with demo data once: three plans, the listed servers, an administrator
 * on the monthly plan, a password user and an access-code user on the free plan. One transaction
 * first checks that no account exists. Both passwords are then hashed, and a second transaction
 * writes everything. Options not given are generated. The report lines print generated secrets but
 * only mark given ones as given.
 */
#include "seed.h"

#include "backend_context.h"
#include "domain/plan_activation.h"
#include "security/secure_random.h"
#include "storage/plan_repository.h"
#include "storage/server_repository.h"
#include "storage/user_repository.h"

#include <future>

namespace zuvo::devbackend {
namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// One row of the server table; every other server field is fixed in server().
struct ServerSeed {
    const char* name;
    const char* host;
    const char* country;
    const char* flag;
    const char* paymentType;
    bool available;
    std::int64_t latency;
};

// Hosts sit under the reserved ".example" domain: the demo connects through the stand-in engine.
constexpr ServerSeed kServers[] = {
    {"Germany - Frankfurt", "fra1.zuvo-vpn.example", "Germany", "🇩🇪", "free", true, 28},
    {"Netherlands - Amsterdam", "ams1.zuvo-vpn.example", "Netherlands", "🇳🇱", "free", true, 34},
    {"Finland - Helsinki", "hel1.zuvo-vpn.example", "Finland", "🇫🇮", "free", true, 47},
    {"United States - New York", "nyc1.zuvo-vpn.example", "United States", "🇺🇸", "paid", true, 92},
    {"Japan - Tokyo", "tyo1.zuvo-vpn.example", "Japan", "🇯🇵", "paid", true, 181},
    {"United Kingdom - London", "lon1.zuvo-vpn.example", "United Kingdom", "🇬🇧", "paid", true, 31},
    {"Singapore", "sin1.zuvo-vpn.example", "Singapore", "🇸🇬", "paid", false, 164},
};

// Every plan is priced in usd cents, and its created and updated times are the same.
PlanRecord plan(const char* key, const char* name, std::int64_t priceCents, const char* interval,
                const char* priceId, std::int64_t trafficLimit, std::int64_t devices,
                std::int64_t now) {
    PlanRecord plan;
    plan.key = key;
    plan.name = name;
    plan.priceCents = priceCents;
    plan.currency = "usd";
    plan.interval = interval;
    plan.stripePriceId = priceId;
    plan.trafficLimit = trafficLimit;
    plan.devicesNumber = devices;
    plan.createdAt = plan.updatedAt = now;
    return plan;
}

ServerRecord server(const ServerSeed& seed, std::int64_t now) {
    ServerRecord server;
    server.name = seed.name;
    server.host = seed.host;
    server.port = 443;
    server.type = "tcp";
    server.certDomain = "www.example.com";
    server.sni = "www.example.com";
    server.fingerprint = "chrome";
    server.publicKey = randomToken(32); // the form of an X25519 key: 43 URL-safe Base64 characters
    // Four random bytes, so eight hex digits.
    server.shortId = randomHex(4);
    server.country = seed.country;
    server.flag = seed.flag;
    server.paymentType = seed.paymentType;
    server.available = seed.available;
    server.latency = seed.latency;
    // 10 * 1024 GiB, that is 10 TiB per server.
    server.trafficLimit = 10 * 1024 * kGiB;
    server.pType = "vless";
    server.security = "reality";
    server.flow = "xtls-rprx-vision";
    server.encryption = "none";
    server.sshVlessFlow = server.flow;
    server.createdAt = server.updatedAt = now;
    return server;
}

// Each seeded user gets a fresh UUID; the access-code user has neither email nor password hash.
UserRecord user(std::string name, std::optional<std::string> email,
                std::optional<std::string> passwordHash, std::int64_t now) {
    UserRecord user;
    user.uuid = randomUuid();
    user.name = std::move(name);
    user.email = std::move(email);
    user.passwordHash = std::move(passwordHash);
    user.createdAt = user.updatedAt = now;
    return user;
}

// Only a generated value is printed; a given one shows as, for example, " password (as given)".
std::string secretLine(const std::string& label, const std::optional<std::string>& given,
                       const std::string& value) {
    return label + (given ? " (as given)" : " " + value);
}

} // namespace

SeedReport seedIfEmpty(BackendContext& backend, const SeedOptions& options) {
    // Only the count of accounts decides whether seeding runs, so restarts keep existing accounts.
    const bool empty = backend.database.transaction(
        [](Connection& connection) { return UserRepository(connection).count() == 0; });
    if (!empty)
        return SeedReport{false,
                          {"seed: the database already holds accounts; it was left as it is"}};

    const std::string adminEmail = options.adminEmail.value_or("admin@zuvo.test");
    const std::string userEmail = options.userEmail.value_or("user@zuvo.test");
    // value_or evaluates its argument first, so a random token is drawn even when a password was
    // given.
    const std::string adminPassword = options.adminPassword.value_or(randomToken(12));
    const std::string userPassword = options.userPassword.value_or(randomToken(12));
    const std::string accessCode = options.accessCode.value_or(randomCode(8));
    // Two PBKDF2 runs side by side halve the start-up delay.
    auto adminHash =
        std::async(std::launch::async, [&] { return backend.passwords.hash(adminPassword); });
    const std::string userHash = backend.passwords.hash(userPassword);

    backend.database.transaction([&](Connection& connection) {
        // The clock is read once, inside the transaction, so all seeded rows share one timestamp.
        const std::int64_t now = backend.clock.nowSeconds();
        PlanRepository plans(connection);
        const std::int64_t freePlan =
            plans.insert(plan("free", "Free", 0, "month", "", 10 * kGiB, 2, now));
        const std::int64_t monthly =
            plans.insert(plan("premium_monthly", "Premium Monthly", 999, "month",
                              "price_premium_monthly", 0, 5, now));
        plans.insert(plan("premium_yearly", "Premium Yearly", 9999, "year", "price_premium_yearly",
                          0, 5, now));

        ServerRepository servers(connection);
        for (const ServerSeed& seed : kServers)
            servers.insert(server(seed, now));

        UserRepository users(connection);
        // get() waits for the async hash and rethrows its exception here, inside the transaction.
        UserRecord admin = user("Administrator", adminEmail, adminHash.get(), now);
        admin.isAdmin = true;
        // The new id is stored on the record before activatePlan receives it.
        admin.id = users.insert(admin);
        // The plan was inserted just above in this transaction, so findById is dereferenced
        // directly.
        activatePlan(connection, admin, *plans.findById(monthly), now,
                     ActivationSource{"seed", "Seeded account", {}});

        UserRecord member = user("Demo User", userEmail, userHash, now);
        // The other users only get the free plan's id; unlike the administrator, no activation is
        // made for them.
        member.planId = freePlan;
        users.insert(member);

        UserRecord codeUser = user("Access Code User", std::nullopt, std::nullopt, now);
        // Without email or password, the access code is this account's only credential.
        codeUser.code = accessCode;
        codeUser.planId = freePlan;
        users.insert(codeUser);
    });

    // The server count comes from kServers, while the plan count is written as a fixed 3.
    return SeedReport{
        true,
        {"seed: administrator " + adminEmail +
             secretLine(" password", options.adminPassword, adminPassword),
         "seed: user " + userEmail + secretLine(" password", options.userPassword, userPassword),
         secretLine("seed: access code", options.accessCode, accessCode),
         "seed: 3 plans, " + std::to_string(std::size(kServers)) + " servers"}};
}

} // namespace zuvo::devbackend
