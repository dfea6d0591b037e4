#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zuvo::devbackend {

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);
    int code() const { return code_; }
    // A UNIQUE or other constraint refused the write.
    bool isConstraint() const;

private:
    int code_;
};

class Connection;

// A prepared statement leased from the connection's cache; it goes back, reset and unbound,
// when the lease ends. Values are bound by position, from 1.
class Statement {
public:
    Statement(Connection& owner, std::string sql, sqlite3_stmt* handle);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) {
        return bind(index, static_cast<std::int64_t>(value ? 1 : 0));
    }
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const std::string& value) {
        return bind(index, std::string_view(value));
    }
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, std::nullptr_t);
    template <typename T> Statement& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bind(index, nullptr);
    }

    // Binds every argument in order, starting at position 1.
    template <typename... Args> Statement& bindAll(const Args&... args) {
        int index = 0;
        (bind(++index, args), ...);
        return *this;
    }

    // Steps once; true when a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    std::int64_t integer(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    bool boolean(int column) const { return integer(column) != 0; }
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;

private:
    Connection& owner_;
    std::string sql_;
    sqlite3_stmt* handle_;
};

class Connection {
public:
    explicit Connection(const std::filesystem::path& file);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Statement prepare(std::string_view sql);
    // For fixed statements without parameters (schema, transaction control).
    void execute(const char* sql);
    std::int64_t lastInsertId() const;
    int changes() const;

private:
    friend class Statement;
    void giveBack(std::string sql, sqlite3_stmt* handle);
    [[noreturn]] void fail(int code) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle_;
};

// One connection, serialised: each unit of work runs alone inside an IMMEDIATE transaction that
// commits when the work returns and rolls back when it throws.
class Database {
public:
    explicit Database(const std::filesystem::path& file);

    template <typename Work>
    auto transaction(Work&& work) -> std::invoke_result_t<Work&, Connection&> {
        const std::lock_guard lock(mutex_);
        connection_.execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work&, Connection&>>) {
                work(connection_);
                connection_.execute("COMMIT");
            } else {
                auto result = work(connection_);
                connection_.execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    // Work that rebuilds tables, in one IMMEDIATE transaction like the above. Foreign keys are
    // not enforced while it runs (dropping a referenced table would cascade into its children);
    // they are checked before the commit instead.
    void changeSchema(const std::function<void(Connection&)>& work);

private:
    void rollback() noexcept;

    std::mutex mutex_;
    Connection connection_;
};

} // namespace zuvo::devbackend
