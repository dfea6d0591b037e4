#pragma once

namespace zuvo::devbackend {

class Connection;

// Creates the tables of an empty database and refuses one written by a newer schema.
void applySchema(Connection& connection);

} // namespace zuvo::devbackend
