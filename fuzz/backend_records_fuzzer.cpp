// The records the UI module reads from backend answers and from its own storage, user side and
// administration side, each from the same decoded JSON. A record whose JSON form is complete
// must read back from it as the same record: stored records depend on it. The device and plan
// of the administration console write only what an edit sends, without "id", and an
// authentication answer keeps no token.

#include "exceptions/format_exception.h"
#include "fuzz/fuzz_check.h"
#include "model/admin_audit_log.h"
#include "model/admin_device.h"
#include "model/admin_page.h"
#include "model/admin_plan.h"
#include "model/admin_user.h"
#include "model/admin_vpn_server.h"
#include "model/auth_response.h"
#include "model/json_map_reader.h"
#include "model/model_parse_error.h"
#include "model/plan.h"
#include "model/user.h"
#include "model/user_subscriptions.h"
#include "model/vpn_server.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using zuvo::fuzz::require;

template <typename Record> void readBack(const JsonMap& json) {
    Record record;
    try {
        record = Record::fromJson(json);
    } catch (const ModelParseError&) {
        return;
    }
    const JsonMap written = record.toJson();
    require(Record::fromJson(written) == record, "a record reads back from its own JSON form");
    require(Record::fromJson(JsonMapReader::parse(written.dump())) == record,
            "a record reads back from its stored text");
}

// Reads, and writes the edit a change would send.
template <typename Record> void readAndWrite(const JsonMap& json) {
    try {
        (void)Record::fromJson(json).toJson().dump();
    } catch (const ModelParseError&) {
    }
}

template <typename Read> void readOnly(const Read& read) {
    try {
        read();
    } catch (const ModelParseError&) {
    }
}

void readEveryRecord(const JsonMap& json) {
    readBack<User>(json);
    readBack<Plan>(json);
    readBack<VpnServer>(json);
    readBack<UserSubscription>(json);
    readAndWrite<AuthResponse>(json);
    readBack<AdminUser>(json);
    readAndWrite<AdminDevice>(json);
    readAndWrite<AdminPlan>(json);
    readBack<AdminVpnServer>(json);
    readOnly([&] { AdminAuditLog::fromJson(json); });
    readOnly([&] { AdminPage<AdminUser>::fromJson(json); });
    readOnly([&] { AdminPage<AdminDevice>::fromJson(json); });
    readOnly([&] { AdminPage<AdminPlan>::fromJson(json); });
    readOnly([&] { AdminPage<AdminAuditLog>::fromJson(json); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JsonMap json;
    try {
        json = JsonMapReader::parse({reinterpret_cast<const char*>(data), size});
    } catch (const FormatException&) {
        return 0;
    }
    readEveryRecord(json);
    // Answers and lists hand on their elements one by one.
    if (json.is_array()) {
        for (const JsonMap& element : json) {
            readEveryRecord(element);
        }
    }
    return 0;
}
