/*
 * Plain value rows that the repositories copy to and from the SQLite tables. No type holds a
 * connection, and the only behaviour is a small derived sum or flag. Each std::optional member
 * stands for a column that may be NULL. Where the schema gives a column a default, the member
 * defaults to the same value (subscription "free", active and is_public 1, payment_type "free"),
 * so a record left at its defaults matches a row that omitted those columns. An id stays 0 until a
 * repository's insert returns the id SQLite assigned.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::devbackend {

// Rows of the tables as the repositories read and write them. Times are Unix seconds.

struct UserRecord {
    std::int64_t id = 0;
    std::string uuid;
    std::optional<std::string> code;
    std::string name;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;
    bool isAdmin = false;
    bool active = true;
    std::string subscription = "free";
    // Empty means no plan. Deleting a plan that any user still points at is refused by the
    // users.plan_id ON DELETE RESTRICT rule.
    std::optional<std::int64_t> planId;
    std::optional<std::string> stripeCustomerId;
    std::optional<std::string> stripeSubscriptionId;
    std::optional<std::int64_t> subscriptionStartedAt;
    std::optional<std::int64_t> subscriptionEndsAt;
    std::optional<std::int64_t> subscriptionRenewedAt;
    std::optional<std::int64_t> subscriptionCanceledAt;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

// Traffic and device figures of one user, summed over the user's devices.
struct UserUsage {
    std::int64_t downloadBytes = 0;
    std::int64_t uploadBytes = 0;
    std::int64_t devicesCount = 0;
    // Example: 300 bytes down and 200 up give 500.
    std::int64_t trafficUsed() const { return downloadBytes + uploadBytes; }
};

struct PlanRecord {
    std::int64_t id = 0;
    std::string key;
    std::string name;
    std::int64_t priceCents = 0;
    std::string currency;
    std::string interval;
    std::string stripePriceId;
    std::int64_t trafficLimit = 0;  // bytes; 0 means unlimited
    std::int64_t devicesNumber = 0; // 0 means unlimited
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    // Goes by price alone, so a plan priced 0 counts as free whatever its interval or Stripe price
    // id.
    bool isPaid() const { return priceCents > 0; }
};

struct ServerRecord {
    std::int64_t id = 0;
    std::string name;
    std::string host;
    std::int64_t port = 443;
    std::string type;
    std::string certDomain;
    std::string fingerprint;
    std::string publicKey;
    std::string shortId;
    std::string notes;
    std::string country;
    std::string flag;
    std::string paymentType = "free";
    bool isPublic = true;
    std::int64_t trafficUsed = 0;
    std::int64_t trafficLimit = 0;
    bool available = true;
    std::int64_t latency = 0;
    std::string sni;
    std::string uuid;
    std::string pType;
    std::string security;
    std::string flow;
    std::string encryption;
    std::string sshBin;
    std::string sshUser;
    std::string sshKey;
    std::string sshConfigPath;
    std::string xrayBinPath;
    std::string xrayStatsServer;
    std::string sshVlessFlow;
    std::string sshTimeout;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;

    // An exact match, so any other text, even "Paid", counts as free.
    bool isPaid() const { return paymentType == "paid"; }
};

struct DeviceRecord {
    std::int64_t id = 0;
    std::string deviceUid;
    std::string deviceUidSource;
    // Empty when the device has no user. Deleting the user also leaves it empty, through ON DELETE
    // SET NULL.
    std::optional<std::int64_t> userId;
    std::string platform;
    std::string xrayClientUuid;
    std::string xrayEmail;
    std::int64_t downloadBytes = 0;
    std::int64_t uploadBytes = 0;
    std::optional<std::int64_t> lastSeenAt;
    bool active = true;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    // Filled by reads that join the attached user.
    std::optional<std::string> userName;
    std::optional<std::string> userEmail;
};

struct SubscriptionRecord {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    // Becomes NULL once the plan is deleted (ON DELETE SET NULL). planName, priceCents and
    // trafficLimit are copies made at activation, so the history stays readable.
    std::optional<std::int64_t> planId;
    std::string planName;
    std::string subscription;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endsAt;
    std::int64_t priceCents = 0;
    std::string currency;
    std::int64_t trafficLimit = 0;
    std::optional<std::string> stripeSubscriptionId;
    std::optional<std::string> stripePriceId;
    std::optional<std::string> notes;
    std::string paymentType;
    std::int64_t createdAt = 0;
};

struct CheckoutSessionRecord {
    std::string id;
    std::int64_t userId = 0;
    std::int64_t planId = 0;
    std::string successUrl;
    std::string cancelUrl;
    // The table's CHECK admits only "open", "paid" and "canceled". Any other value makes the write
    // fail.
    std::string status = "open";
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
};

struct AuditLogRecord {
    std::int64_t id = 0;
    // The column has no foreign key, so entries outlive the user they name.
    std::optional<std::int64_t> userId;
    std::string action;
    std::string auditableType;
    // Together with auditableType this names the record. AUTOINCREMENT ids are never handed out
    // again, so the pair cannot come to name a newer row.
    std::optional<std::int64_t> auditableId;
    std::optional<std::string> ipAddress;
    std::optional<std::string> oldValues; // JSON object text
    std::optional<std::string> newValues;
    std::int64_t createdAt = 0;
};

} // namespace zuvo::devbackend
