// The records the UI module reads from backend answers and from its own storage, user side and
// administration side, each from the same decoded JSON. A record that reads must write a JSON
// form that reads back as the same record: stored records depend on it.

#include "exceptions/format_exception.h"
#include "fuzz/fuzz_check.h"
#include "model/admin_audit_log.h"
#include "model/admin_device.h"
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
#include "services/admin_api_service.h"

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
    readBack<AuthResponse>(json);
    readBack<AdminUser>(json);
    readBack<AdminDevice>(json);
    readBack<AdminPlan>(json);
    readBack<AdminVpnServer>(json);
    readOnly([&] { AdminAuditLog::fromJson(json); });
    readOnly([&] { AdminApiService::parseUsersPage(json); });
    readOnly([&] { AdminApiService::parseDevicesPage(json); });
    readOnly([&] { AdminApiService::parsePlansPage(json); });
    readOnly([&] { AdminApiService::parseAuditLogsPage(json); });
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
