/*
 * Wraps the SQLite C API. Connection opens the file and caches prepared statements by their SQL
 * text. Statement leases one handle, binds parameters, steps rows and reads columns, and hands the
 * handle back when destroyed. Database serialises all work on its single Connection behind a mutex
 * and runs it in IMMEDIATE transactions, with a variant that lifts foreign-key enforcement for
 * schema rebuilds. SQLite failures become a SqliteError carrying the result code.
 */
#include "storage/database.h"

#include <sqlite3.h>

namespace zuvo::devbackend {

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

bool SqliteError::isConstraint() const {
    // Extended result codes are switched on when the connection opens, so the low byte holds the
    // primary code; a UNIQUE failure's extended code still reduces to SQLITE_CONSTRAINT.
    return (code_ & 0xff) == SQLITE_CONSTRAINT;
}

Statement::Statement(Connection& owner, std::string sql, sqlite3_stmt* handle)
    : owner_(owner), sql_(std::move(sql)), handle_(handle) {}

Statement::~Statement() {
    // Resetting and clearing the bindings before the handle goes back to the cache means the next
    // lease starts from the first row with every parameter NULL.
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
    owner_.giveBack(std::move(sql_), handle_);
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (const int rc = sqlite3_bind_int64(handle_, index, value); rc != SQLITE_OK)
        owner_.fail(rc);
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point into a temporary that
    // dies before the statement runs.
    if (const int rc = sqlite3_bind_text64(handle_, index, value.data(), value.size(),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK) {
        owner_.fail(rc);
    }
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
    if (const int rc = sqlite3_bind_null(handle_, index); rc != SQLITE_OK)
        owner_.fail(rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(handle_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any result other than a row or the end, such as busy after the timeout or a constraint
    // failure, throws.
    owner_.fail(rc);
}

void Statement::run() {
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(handle_, column);
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
    if (sqlite3_column_type(handle_, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(handle_, column);
}

std::string Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
    // A NULL column yields an empty string; taking the byte count keeps any embedded zero bytes.
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(handle_, column)))
                : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const {
    if (sqlite3_column_type(handle_, column) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}

Connection::Connection(const std::filesystem::path& file) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still allocate a handle, which then holds the message and must be
        // closed. Without a handle, only the generic text for the code is available.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, "cannot open " + file.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to five seconds on a locked database before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
    execute("PRAGMA foreign_keys = ON");
}

Connection::~Connection() {
    for (auto& [sql, handles] : idle_) {
        for (sqlite3_stmt* handle : handles)
            sqlite3_finalize(handle);
    }
    sqlite3_close(db_);
}

Statement Connection::prepare(std::string_view sql) {
    std::string key(sql);
    // Each SQL text keeps a stack of idle handles. Leasing the same text twice at once prepares a
    // second handle, and both return to the stack afterwards.
    if (auto it = idle_.find(key); it != idle_.end() && !it->second.empty()) {
        sqlite3_stmt* handle = it->second.back();
        it->second.pop_back();
        return Statement(*this, std::move(key), handle);
    }
    sqlite3_stmt* handle = nullptr;
    const int rc = sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()),
                                      SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    return Statement(*this, std::move(key), handle);
}

void Connection::execute(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const {
    return sqlite3_changes(db_);
}

void Connection::giveBack(std::string sql, sqlite3_stmt* handle) {
    idle_[std::move(sql)].push_back(handle);
}

void Connection::fail(int code) const {
    throw SqliteError(code, sqlite3_errmsg(db_));
}

Database::Database(const std::filesystem::path& file) : connection_(file) {}

void Database::changeSchema(const std::function<void(Connection&)>& work) {
    const std::lock_guard lock(mutex_);
    // Takes effect only outside a transaction.
    connection_.execute("PRAGMA foreign_keys = OFF");
    struct EnforceAgain {
        Connection& connection;
        // Runs on every exit, after COMMIT or ROLLBACK and while the lock is still held, so
        // enforcement is back on before another unit of work can start.
        ~EnforceAgain() {
            try {
                connection.execute("PRAGMA foreign_keys = ON");
            } catch (const SqliteError&) {
                // The connection is unusable then; the next statement reports it.
            }
        }
    } enforceAgain{connection_};
    connection_.execute("BEGIN IMMEDIATE");
    try {
        work(connection_);
        {
            // Any row means a child row points at a missing parent; column 0 names the child table
            // and column 2 the parent. The block hands the statement back before COMMIT.
            Statement violations = connection_.prepare("PRAGMA foreign_key_check");
            if (violations.step()) {
                throw SqliteError(SQLITE_CONSTRAINT_FOREIGNKEY,
                                  "the schema change left a reference in " + violations.text(0) +
                                      " without its row in " + violations.text(2));
            }
        }
        connection_.execute("COMMIT");
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::rollback() noexcept {
    try {
        connection_.execute("ROLLBACK");
    } catch (const SqliteError&) {
        // SQLite already rolled back (for example after an I/O error); nothing is left to undo.
    }
}

} // namespace zuvo::devbackend
