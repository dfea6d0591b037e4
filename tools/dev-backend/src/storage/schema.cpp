#include "storage/schema.h"

#include "storage/database.h"

#include <array>
#include <string>
#include <string_view>

namespace zuvo::devbackend {
namespace {

// Written to user_version as the last step. A file carrying a larger number is refused, and one
// carrying 1 is migrated.
constexpr int kSchemaVersion = 2;

// `columns` is the text between the parentheses of CREATE TABLE. Both createTables and the version
// 1 rebuild splice it in, so a fresh table and a rebuilt one get the same definition.
struct Table {
    const char* name;
    const char* columns;
};

// Times are Unix seconds; the traffic meter's two marks are milliseconds. Booleans are 0/1.
// Ids are AUTOINCREMENT: the audit log names records by id, so an id must never come back once
// its row is deleted (plain INTEGER PRIMARY KEY hands the newest deleted id out again).
constexpr std::array<Table, 9> kTables{{
    {"plans", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    key TEXT NOT NULL DEFAULT '',
    name TEXT NOT NULL,
    price_cents INTEGER NOT NULL DEFAULT 0,
    currency TEXT NOT NULL DEFAULT '',
    interval TEXT NOT NULL DEFAULT '',
    stripe_price_id TEXT NOT NULL DEFAULT '',
    traffic_limit INTEGER NOT NULL DEFAULT 0,
    devices_number INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL)sql"},
    {"users", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uuid TEXT NOT NULL UNIQUE,
    code TEXT UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    email TEXT UNIQUE COLLATE NOCASE,
    password_hash TEXT,
    is_admin INTEGER NOT NULL DEFAULT 0,
    active INTEGER NOT NULL DEFAULT 1,
    subscription TEXT NOT NULL DEFAULT 'free',
    plan_id INTEGER REFERENCES plans(id) ON DELETE RESTRICT,
    stripe_customer_id TEXT,
    stripe_subscription_id TEXT,
    subscription_started_at INTEGER,
    subscription_ends_at INTEGER,
    subscription_renewed_at INTEGER,
    subscription_canceled_at INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL)sql"},
    {"sessions", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    revoked_at INTEGER)sql"},
    {"tokens", R"sql(
    token_hash TEXT PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    kind TEXT NOT NULL CHECK (kind IN ('access', 'refresh')),
    expires_at INTEGER NOT NULL,
    used_at INTEGER)sql"},
    {"servers", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    host TEXT NOT NULL,
    port INTEGER NOT NULL,
    type TEXT NOT NULL DEFAULT '',
    cert_domain TEXT NOT NULL DEFAULT '',
    fingerprint TEXT NOT NULL DEFAULT '',
    public_key TEXT NOT NULL DEFAULT '',
    short_id TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT '',
    flag TEXT NOT NULL DEFAULT '',
    payment_type TEXT NOT NULL DEFAULT 'free',
    is_public INTEGER NOT NULL DEFAULT 1,
    traffic_used INTEGER NOT NULL DEFAULT 0,
    traffic_limit INTEGER NOT NULL DEFAULT 0,
    available INTEGER NOT NULL DEFAULT 1,
    latency INTEGER NOT NULL DEFAULT 0,
    sni TEXT NOT NULL DEFAULT '',
    uuid TEXT NOT NULL DEFAULT '',
    ptype TEXT NOT NULL DEFAULT '',
    security TEXT NOT NULL DEFAULT '',
    flow TEXT NOT NULL DEFAULT '',
    encryption TEXT NOT NULL DEFAULT '',
    ssh_bin TEXT NOT NULL DEFAULT '',
    ssh_user TEXT NOT NULL DEFAULT '',
    ssh_key TEXT NOT NULL DEFAULT '',
    ssh_config_path TEXT NOT NULL DEFAULT '',
    xray_bin_path TEXT NOT NULL DEFAULT '',
    xray_stats_server TEXT NOT NULL DEFAULT '',
    ssh_vless_flow TEXT NOT NULL DEFAULT '',
    ssh_timeout TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL)sql"},
    {"devices", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    device_uid TEXT NOT NULL UNIQUE,
    device_uid_source TEXT NOT NULL DEFAULT '',
    user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
    platform TEXT NOT NULL DEFAULT '',
    xray_client_uuid TEXT NOT NULL,
    xray_email TEXT NOT NULL,
    download_bytes INTEGER NOT NULL DEFAULT 0,
    upload_bytes INTEGER NOT NULL DEFAULT 0,
    last_seen_at INTEGER,
    active INTEGER NOT NULL DEFAULT 1,
    server_id INTEGER REFERENCES servers(id) ON DELETE SET NULL,
    allowed_until_ms INTEGER,
    metered_until_ms INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL)sql"},
    {"subscriptions", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan_id INTEGER REFERENCES plans(id) ON DELETE SET NULL,
    plan_name TEXT NOT NULL,
    subscription TEXT NOT NULL,
    started_at INTEGER NOT NULL,
    ends_at INTEGER,
    price_cents INTEGER NOT NULL,
    currency TEXT NOT NULL,
    traffic_limit INTEGER NOT NULL,
    stripe_subscription_id TEXT,
    stripe_price_id TEXT,
    notes TEXT,
    payment_type TEXT NOT NULL,
    created_at INTEGER NOT NULL)sql"},
    {"checkout_sessions", R"sql(
    id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan_id INTEGER NOT NULL REFERENCES plans(id) ON DELETE CASCADE,
    success_url TEXT NOT NULL,
    cancel_url TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('open', 'paid', 'canceled')),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL)sql"},
    {"audit_logs", R"sql(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    user_id INTEGER,
    action TEXT NOT NULL,
    auditable_type TEXT NOT NULL,
    auditable_id INTEGER,
    ip_address TEXT,
    old_values TEXT,
    new_values TEXT,
    created_at INTEGER NOT NULL)sql"},
}};

// The two unique indexes are partial: key and stripe_price_id must be unique only when non-empty.
// Any number of plans may leave them '', e.g. two free plans without a Stripe price. IF NOT EXISTS
// makes rerunning the script harmless.
constexpr const char* kIndexes = R"sql(
CREATE UNIQUE INDEX IF NOT EXISTS plans_key ON plans(key) WHERE key <> '';
CREATE UNIQUE INDEX IF NOT EXISTS plans_stripe_price_id ON plans(stripe_price_id) WHERE stripe_price_id <> '';
CREATE INDEX IF NOT EXISTS tokens_session ON tokens(session_id);
CREATE INDEX IF NOT EXISTS tokens_expiry ON tokens(expires_at);
CREATE INDEX IF NOT EXISTS devices_user ON devices(user_id);
CREATE INDEX IF NOT EXISTS devices_allowed ON devices(allowed_until_ms);
CREATE INDEX IF NOT EXISTS subscriptions_user ON subscriptions(user_id);
)sql";

// A substring test on the column text. It is false for tokens and checkout_sessions, whose keys
// are text, so the rebuild skips those two tables. The other seven are rebuilt.
bool hasAutoincrementId(const Table& table) {
    return std::string_view(table.columns).find("AUTOINCREMENT") != std::string_view::npos;
}

// IF NOT EXISTS leaves an existing table untouched. A column added to kTables does not reach a
// table that already exists through this step.
void createTables(Connection& connection) {
    for (const Table& table : kTables) {
        connection.execute(
            ("CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (" + table.columns + ")")
                .c_str());
    }
}

// Version 1 gave ids without AUTOINCREMENT. SQLite cannot add it to a table, so each such table
// is copied into its new form; rows, ids and references stay as they were.
void addAutoincrementIds(Connection& connection) {
    for (const Table& table : kTables) {
        if (!hasAutoincrementId(table))
            continue;
        // Each table is built under a temporary name, filled, then swapped in. The old table must
        // be dropped before the rename, because both cannot hold the same name.
        const std::string name = table.name;
        const std::string rebuilt = "rebuilt_" + name;
        connection.execute(("CREATE TABLE " + rebuilt + " (" + table.columns + ")").c_str());
        // The copy includes id, so every row keeps its id and references from other tables still
        // match.
        connection.execute(("INSERT INTO " + rebuilt + " SELECT * FROM " + name).c_str());
        connection.execute(("DROP TABLE " + name).c_str());
        connection.execute(("ALTER TABLE " + rebuilt + " RENAME TO " + name).c_str());
    }
}

} // namespace

void applySchema(Connection& connection) {
    // SQLite reports 0 for a file that never set user_version. That includes a new, empty
    // database, which then gets every table created below.
    int version = 0;
    {
        Statement query = connection.prepare("PRAGMA user_version");
        if (query.step())
            version = static_cast<int>(query.integer(0));
    }
    // Throws before anything is changed, so a newer file is left as it was.
    if (version > kSchemaVersion) {
        throw SqliteError(0, "the database was written by a newer dev-backend (schema " +
                                 std::to_string(version) + ")");
    }
    // Only version 1 needs the rebuild: version 0 has no tables yet, and version 2 already has
    // AUTOINCREMENT ids.
    if (version == 1)
        addAutoincrementIds(connection);
    // After a migration this adds only tables still missing. For a version 0 file it creates all
    // of them.
    createTables(connection);
    connection.execute(kIndexes);
    // The stamp comes last. If any earlier step throws, the old version stays and the next start
    // repeats the upgrade.
    connection.execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

} // namespace zuvo::devbackend
