/*
 * Builds the one ordered list of editable server fields. Each entry ties a JSON key and a column
 * to a ServerRecord member pointer, a kind and input limits. Each helper fills only the pointer
 * for its kind and leaves the other two null, so code reading the list switches on kind to pick
 * the member. The list is built on the first call to serverFields and shared afterwards. Its order
 * fixes the column order of the repository's SQL and of its bindings.
 */
#include "storage/server_fields.h"

namespace zuvo::devbackend {
namespace {

// The JSON key and the column may differ; the payment type is stored in payment_type under a
// different key. The length limit defaults to 255.
ServerField text(std::string_view key, std::string_view column, std::string ServerRecord::*member,
                 std::size_t maxLength = 255) {
    return ServerField{.jsonKey = key,
                       .column = column,
                       .kind = ServerField::Kind::text,
                       .text = member,
                       .maxLength = maxLength};
}

// A required text that is shown as it is: the server's name and host.
ServerField identifying(std::string_view key, std::string ServerRecord::*member) {
    // The key doubles as the column name, which holds for "name" and "host".
    ServerField field = text(key, key, member);
    field.required = true;
    field.shownAsIs = true;
    return field;
}

// The limits are stored for the input checks. The port, for example, gets 1 and 65535, and traffic
// figures get 0 up to INT64_MAX.
ServerField integer(std::string_view key, std::string_view column,
                    std::int64_t ServerRecord::*member, std::int64_t minimum,
                    std::int64_t maximum) {
    return ServerField{.jsonKey = key,
                       .column = column,
                       .kind = ServerField::Kind::integer,
                       .integer = member,
                       .minimum = minimum,
                       .maximum = maximum};
}

// A flag carries no length or range limits, only its member.
ServerField flag(std::string_view key, std::string_view column, bool ServerRecord::*member) {
    return ServerField{
        .jsonKey = key, .column = column, .kind = ServerField::Kind::flag, .flag = member};
}

} // namespace

const std::vector<ServerField>& serverFields() {
    using S = ServerRecord;
    // A function-local static, so C++ builds it once, on first use, even if several threads call
    // at once. Reordering entries changes the SQL column order and binding order together.
    static const std::vector<ServerField> fields{
        identifying("name", &S::name),
        identifying("host", &S::host),
        integer("port", "port", &S::port, 1, 65535),
        text("type", "type", &S::type),
        text("cert_domain", "cert_domain", &S::certDomain),
        text("fingerprint", "fingerprint", &S::fingerprint),
        text("public_key", "public_key", &S::publicKey),
        text("short_id", "short_id", &S::shortId),
        text("notes", "notes", &S::notes, 2000),
        text("country", "country", &S::country),
        text("flag", "flag", &S::flag, 32),
        text("server_Payment_type", "payment_type", &S::paymentType),
        flag("public", "is_public", &S::isPublic),
        integer("traffic_used", "traffic_used", &S::trafficUsed, 0, INT64_MAX),
        integer("traffic_limit", "traffic_limit", &S::trafficLimit, 0, INT64_MAX),
        flag("available", "available", &S::available),
        text("sni", "sni", &S::sni),
        text("uuid", "uuid", &S::uuid),
        text("ptype", "ptype", &S::pType),
        text("security", "security", &S::security),
        text("flow", "flow", &S::flow),
        text("encryption", "encryption", &S::encryption),
        text("ssh_bin", "ssh_bin", &S::sshBin, 1024),
        text("ssh_user", "ssh_user", &S::sshUser),
        text("ssh_key", "ssh_key", &S::sshKey, 16384),
        text("ssh_config_path", "ssh_config_path", &S::sshConfigPath, 1024),
        text("xray_bin_path", "xray_bin_path", &S::xrayBinPath, 1024),
        text("xray_stats_server", "xray_stats_server", &S::xrayStatsServer),
        text("ssh_vless_flow", "ssh_vless_flow", &S::sshVlessFlow),
        text("ssh_timeout", "ssh_timeout", &S::sshTimeout, 32),
    };
    // The list lives until the program ends, and its string_views point at string literals, so
    // callers may keep references to both.
    return fields;
}

} // namespace zuvo::devbackend
