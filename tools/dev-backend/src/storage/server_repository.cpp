/*
 * Stores servers by walking serverFields, so the column list, placeholders, bindings and row
 * reading all follow one order. The SQL texts are built on first use into function-local statics.
 * bindServer and readServer step through the fields in that same sequence. latency, created_at and
 * updated_at follow the fields, and selects put id first. A field added to serverFields reaches
 * all four, provided the table has its column.
 */
#include "storage/server_repository.h"

#include "storage/database.h"
#include "storage/server_fields.h"

#include <string>

namespace zuvo::devbackend {
namespace {

// The SQL texts are assembled once from the fixed field list; no caller input reaches them.
std::string columnList() {
    std::string columns;
    for (const ServerField& field : serverFields()) {
        columns += std::string(field.column) + ", ";
    }
    // The three trailing columns are not in serverFields. With the 30 listed fields the list names
    // 33 columns.
    return columns + "latency, created_at, updated_at";
}

const std::string& selectSql() {
    // The trailing space lets callers append WHERE or ORDER BY directly.
    static const std::string sql = "SELECT id, " + columnList() + " FROM servers ";
    return sql;
}

const std::string& insertSql() {
    static const std::string sql = [] {
        std::string placeholders;
        for (size_t i = 0; i < serverFields().size(); ++i)
            placeholders += "?, ";
        // One placeholder per field plus three for latency and the two times: 30 + 3 = 33, one for
        // each column in columnList.
        return "INSERT INTO servers (" + columnList() + ") VALUES (" + placeholders + "?, ?, ?)";
    }();
    return sql;
}

const std::string& updateSql() {
    static const std::string sql = [] {
        std::string assignments;
        for (const ServerField& field : serverFields())
            assignments += std::string(field.column) + " = ?, ";
        // The id placeholder comes last, at position 34 with 30 fields, which is where update
        // binds it.
        return "UPDATE servers SET " + assignments +
               "latency = ?, created_at = ?, updated_at = ? WHERE id = ?";
    }();
    return sql;
}

// Binds the fields, latency and the two times from position 1 on; returns the next position.
int bindServer(Statement& statement, const ServerRecord& server) {
    // Pre-incrementing makes the first binding position 1, since SQLite parameters count from 1.
    // With 30 fields it binds 1 to 33 and returns 34.
    int index = 0;
    for (const ServerField& field : serverFields()) {
        switch (field.kind) {
        case ServerField::Kind::text:
            statement.bind(++index, server.*field.text);
            break;
        case ServerField::Kind::integer:
            statement.bind(++index, server.*field.integer);
            break;
        case ServerField::Kind::flag:
            statement.bind(++index, server.*field.flag);
            break;
        }
    }
    statement.bind(++index, server.latency);
    statement.bind(++index, server.createdAt);
    statement.bind(++index, server.updatedAt);
    return index + 1;
}

ServerRecord readServer(const Statement& row) {
    ServerRecord server;
    // Column 0 is id, because selectSql lists it first. The fields then follow from column 1 in
    // columnList order.
    int column = 0;
    server.id = row.integer(column++);
    for (const ServerField& field : serverFields()) {
        switch (field.kind) {
        case ServerField::Kind::text:
            server.*field.text = row.text(column++);
            break;
        case ServerField::Kind::integer:
            server.*field.integer = row.integer(column++);
            break;
        case ServerField::Kind::flag:
            server.*field.flag = row.boolean(column++);
            break;
        }
    }
    server.latency = row.integer(column++);
    server.createdAt = row.integer(column++);
    server.updatedAt = row.integer(column++);
    return server;
}

} // namespace

std::optional<ServerRecord> ServerRepository::findById(std::int64_t id) {
    Statement query = connection_.prepare(selectSql() + "WHERE id = ?");
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return readServer(query);
}

std::vector<ServerRecord> ServerRepository::listAll() {
    // An empty filter gives "... FROM servers ORDER BY id".
    return list("");
}

std::vector<ServerRecord> ServerRepository::listPublic() {
    // The trailing space is needed because list appends ORDER BY directly.
    return list("WHERE is_public = 1 ");
}

std::vector<ServerRecord> ServerRepository::list(const char* where) {
    // `where` is spliced into the SQL, so it must be fixed text ending in a space. Only the two
    // texts above reach it.
    Statement query = connection_.prepare(selectSql() + where + "ORDER BY id");
    std::vector<ServerRecord> servers;
    while (query.step())
        servers.push_back(readServer(query));
    return servers;
}

std::int64_t ServerRepository::insert(const ServerRecord& server) {
    Statement insert = connection_.prepare(insertSql());
    bindServer(insert, server);
    // The record's id is not bound. The new id comes from lastInsertId on this same connection.
    insert.run();
    return connection_.lastInsertId();
}

void ServerRepository::update(const ServerRecord& server) {
    Statement update = connection_.prepare(updateSql());
    const int next = bindServer(update, server);
    // The id goes to the position after the fields and times, 34 with 30 fields.
    update.bind(next, server.id);
    update.run();
}

void ServerRepository::remove(std::int64_t id) {
    Statement remove = connection_.prepare("DELETE FROM servers WHERE id = ?");
    remove.bind(1, id);
    remove.run();
}

// The addition happens inside SQL, so the caller never reads the old total. An unknown id changes
// no row.
void ServerRepository::addTraffic(std::int64_t id, std::int64_t bytes) {
    Statement update =
        connection_.prepare("UPDATE servers SET traffic_used = traffic_used + ? WHERE id = ?");
    update.bindAll(bytes, id);
    update.run();
}

} // namespace zuvo::devbackend
