#pragma once

namespace zuvo::devbackend {

class Connection;

// Creates the tables of an empty database, brings one of an older schema up to date and refuses
// one written by a newer schema. Rebuilds tables, so it runs through Database::changeSchema.
void applySchema(Connection& connection);

} // namespace zuvo::devbackend
