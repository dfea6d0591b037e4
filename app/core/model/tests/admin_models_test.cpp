// The administration records and the page answer: each conversion rule read through a record's
// JSON form, the strict members that fail a whole answer, and the members each form writes.
#include "model/model_parse_error.h"
#include "services/admin_api_service.h"

#include <QTest>
#include <functional>
#include <map>

namespace {

// A record decoded, then shown as JSON so that one table can read any member of any kind.
using View = std::function<JsonMap(const JsonMap&)>;

// Decodes the input as Record and shows its own JSON form, so a row can read any member toJson
// writes.
template <typename Record> View viewOf() {
    return [](const JsonMap& input) {
        return Record::fromJson(input).toJson();
    };
}

// An absent value shows as JSON null.
JsonMap orNull(const std::optional<JsonMap>& value) {
    return value ? *value : JsonMap();
}

// Lays the entry's members out by hand, each absent one as null, so rows can tell an absent text
// from an empty one.
JsonMap auditView(const JsonMap& input) {
    const AdminAuditLog entry = AdminAuditLog::fromJson(input);
    const auto text = [](const std::optional<QString>& value) {
        return value ? JsonMap(value->toStdString()) : JsonMap();
    };
    return {{"action", text(entry.action)},
            {"auditable_type", text(entry.auditableType)},
            {"auditable_id", orNull(entry.auditableId)},
            {"user_id", orNull(entry.userId)},
            {"ip_address", text(entry.ipAddress)},
            {"created_at", text(entry.createdAt)},
            {"old_values", orNull(entry.oldValues)},
            {"new_values", orNull(entry.newValues)}};
}

// Shows the decoded plans only by id, in the order received, with the page numbers and the derived
// hasPrevious and hasNext.
JsonMap pageView(const JsonMap& input) {
    const AdminPage<AdminPlan> page = AdminApiService::parsePlansPage(input);
    JsonMap ids = JsonMap::array();
    for (const AdminPlan& plan : page.items)
        ids.push_back(plan.id);
    return {{"ids", ids},
            {"current_page", page.currentPage},
            {"last_page", page.lastPage},
            {"has_previous", page.hasPrevious()},
            {"has_next", page.hasNext()}};
}

// The device's attached user is not part of its JSON form.
JsonMap deviceUserView(const JsonMap& input) {
    const auto name = AdminDevice::fromJson(input).userName;
    return {{"user_name", name ? JsonMap(name->toStdString()) : JsonMap()}};
}

// The table is built once on first use; a kind not in it makes at() throw std::out_of_range.
const View& view(const QString& kind) {
    static const std::map<QString, View> views = {
        {"user", viewOf<AdminUser>()},
        {"device", viewOf<AdminDevice>()},
        {"device user", deviceUserView},
        {"server", viewOf<AdminVpnServer>()},
        {"plan", viewOf<AdminPlan>()},
        {"audit", auditView},
        {"page", pageView},
    };
    return views.at(kind);
}

// Keys come out in stored order, since JsonMap keeps insertion order, so the comparisons below
// also check the order of members.
std::vector<std::string> keysOf(const JsonMap& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

} // namespace

// The private slots run in declaration order; conversions takes its rows from conversions_data.
class AdminModelsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row decodes one input and reads one member of its view (a JSON pointer); "FAIL"
    // means the whole answer must be refused.
    void conversions_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* kind, const char* input,
                            const char* pointer, const char* expected) {
            QTest::newRow(name) << kind << QByteArray(input) << pointer << expected;
        };

        // To integer: integers, reals toward zero, decimal texts; 0 otherwise.
        row("int integer", "server", R"({"port": 8443})", "/port", "8443");
        // Reals go toward zero: 443.9 gives 443 and -2.7 gives -2.
        row("int real", "server", R"({"port": 443.9})", "/port", "443");
        row("int negative real", "server", R"({"traffic_used": -2.7})", "/traffic_used", "-2");
        row("int text", "server", R"({"port": "8443"})", "/port", "8443");
        row("int signed text", "server", R"({"id": "-4"})", "/id", "-4");
        // A text counts only when it is a whole decimal number, so "443/tcp", "443.0" and " 443"
        // with a leading blank all give 0.
        row("int text not a number", "server", R"({"port": "443/tcp"})", "/port", "0");
        row("int text real", "server", R"({"port": "443.0"})", "/port", "0");
        row("int text blank around", "server", R"({"port": " 443"})", "/port", "0");
        row("int bool", "server", R"({"port": true})", "/port", "0");
        row("int absent", "server", "{}", "/port", "0");
        row("int null", "server", R"({"port": null})", "/port", "0");
        // Values outside qint64 give 0: the real 1e300, and 9223372036854775808, one past the
        // largest, while 9223372036854775807 itself is kept.
        row("int real beyond range", "server", R"({"traffic_limit": 1e300})", "/traffic_limit",
            "0");
        row("int beyond range", "user", R"({"traffic_used": 9223372036854775808})", "/traffic_used",
            "0");
        row("int largest", "user", R"({"traffic_used": 9223372036854775807})", "/traffic_used",
            "9223372036854775807");
        // To optional integer: the same, absent where that gives 0.
        row("nullable int absent", "user", "{}", "/plan_id", "null");
        row("nullable int text", "user", R"({"plan_id": "7"})", "/plan_id", "7");
        row("nullable int real", "user", R"({"plan_id": 7.9})", "/plan_id", "7");
        // The text "seven" does not parse, so plan_id shows null rather than 0.
        row("nullable int not a number", "user", R"({"plan_id": "seven"})", "/plan_id", "null");
        // To text.
        row("text integer", "server", R"({"name": 42})", "/name", R"("42")");
        row("text real", "server", R"({"name": 1.5})", "/name", R"("1.5")");
        // The expected text keeps the real's fractional part even when it is zero.
        row("text whole real", "server", R"({"name": 17.0})", "/name", R"("17.0")");
        row("text bool", "server", R"({"sni": false})", "/sni", R"("false")");
        // Lists are shown as compact JSON, without blanks.
        row("text list", "server", R"({"notes": [1, 2.5]})", "/notes", R"("[1,2.5]")");
        row("text absent", "server", "{}", "/ssh_key", R"("")");
        // The member name is read exactly as written, capital P included.
        row("text capital P key", "server", R"({"server_Payment_type": "paid"})",
            "/server_Payment_type", R"("paid")");
        // uuid shows null when absent while ssh_key shows an empty text, so the two members follow
        // different text rules.
        row("text absent stays absent", "server", "{}", "/uuid", "null");
        row("text present kept", "server", R"({"uuid": 5})", "/uuid", R"("5")");
        row("user code absent", "user", "{}", "/code", "null");
        // To flag.
        const char* enabled[][2] = {{"flag 1", R"({"active": 1})"},
                                    {"flag true", R"({"active": true})"},
                                    {"flag text 1", R"({"active": "1"})"},
                                    {"flag text true", R"({"active": " TRUE "})"},
                                    {"flag text yes", R"({"active": "Yes"})"},
                                    {"flag text yes blank", R"({"active": "yes\t"})"}};
        for (const auto& [name, input] : enabled)
            row(name, "user", input, "/active", "true");
        // The integer 2, the real 1.0, the text "2", an empty text, a list, null and a missing key
        // all give false.
        const char* disabled[][2] = {
            {"flag 0", R"({"active": 0})"},           {"flag 2", R"({"active": 2})"},
            {"flag real 1", R"({"active": 1.0})"},    {"flag false", R"({"active": false})"},
            {"flag text no", R"({"active": "no"})"},  {"flag text 2", R"({"active": "2"})"},
            {"flag text empty", R"({"active": ""})"}, {"flag absent", "{}"},
            {"flag null", R"({"active": null})"},     {"flag list", R"({"active": [1]})"}};
        for (const auto& [name, input] : disabled)
            row(name, "user", input, "/active", "false");
        row("server public flag", "server", R"({"public": "yes"})", "/public", "true");
        row("server available flag", "server", R"({"available": 1})", "/available", "true");
        // A server answer that is a list is refused as a whole, so the empty pointer is never
        // read.
        row("server not an object", "server", "[1]", "", "FAIL");

        // Devices: integers and texts are strict.
        row("device minimal", "device", R"({"id": 3})", "/device_uid", R"("")");
        row("device counters absent", "device", R"({"id": 3})", "/download_bytes", "0");
        row("device without id", "device", R"({"device_uid": "d"})", "", "FAIL");
        // The id must be a JSON integer: the text "3" and the real 3.0 both fail, unlike under the
        // server rules above.
        row("device id text", "device", R"({"id": "3"})", "", "FAIL");
        row("device id real", "device", R"({"id": 3.0})", "", "FAIL");
        row("device bytes text", "device", R"({"id": 3, "download_bytes": "5"})", "", "FAIL");
        row("device uid number", "device", R"({"id": 3, "device_uid": 5})", "", "FAIL");
        row("device platform number", "device", R"({"id": 3, "platform": 1})", "", "FAIL");
        row("device user_id text", "device", R"({"id": 3, "user_id": "4"})", "", "FAIL");
        row("device created_at number", "device", R"({"id": 3, "created_at": 0})", "", "FAIL");
        // The active flag stays lenient for devices, so the text "yes" enables.
        row("device active text", "device", R"({"id": 3, "active": "yes"})", "/active", "true");
        // The user's name comes from the nested user object; without one it shows null.
        row("device user name", "device user", R"({"id": 3, "user": {"name": "Ana"}})",
            "/user_name", R"("Ana")");
        row("device without user", "device user", R"({"id": 3, "user_id": null})", "/user_name",
            "null");
        // A nested user that breaks its own rules, or is no object, fails the whole device.
        row("device user email number", "device user",
            R"({"id": 3, "user": {"name": "Ana", "email": 1}})", "", "FAIL");
        row("device user not an object", "device user", R"({"id": 3, "user": "Ana"})", "", "FAIL");

        // Plans: strict too.
        row("plan minimal", "plan", R"({"id": 1})", "/currency", "null");
        row("plan defaults", "plan", R"({"id": 1})", "/price_cents", "0");
        // The plan id is required, and price and currency must have their JSON types.
        row("plan without id", "plan", R"({"key": "k"})", "", "FAIL");
        row("plan price text", "plan", R"({"id": 1, "price_cents": "999"})", "", "FAIL");
        row("plan currency number", "plan", R"({"id": 1, "currency": 840})", "", "FAIL");
        row("plan interval", "plan", R"({"id": 1, "interval": "month"})", "/interval",
            R"("month")");

        // Audit entries: texts strict, ids any value, change records objects or nothing.
        row("audit without id", "audit", R"({"action": "created"})", "", "FAIL");
        row("audit action number", "audit", R"({"id": 1, "action": 5})", "", "FAIL");
        row("audit action absent", "audit", R"({"id": 1})", "/action", "null");
        // auditable_id and user_id keep whatever value was sent: the text "x7" as text, the number
        // 9 as a number.
        row("audit auditable_id text", "audit", R"({"id": 1, "auditable_id": "x7"})",
            "/auditable_id", R"("x7")");
        row("audit user_id number", "audit", R"({"id": 1, "user_id": 9})", "/user_id", "9");
        // Change records must be objects. A list, or a text holding JSON, shows as null, while an
        // object keeps its members in sent order, b before a.
        row("audit old values list", "audit", R"({"id": 1, "old_values": [1, 2]})", "/old_values",
            "null");
        row("audit new values text", "audit", R"({"id": 1, "new_values": "{}"})", "/new_values",
            "null");
        row("audit values object", "audit", R"({"id": 1, "new_values": {"b": 1, "a": [2]}})",
            "/new_values", R"({"b":1,"a":[2]})");

        // The page answer.
        row("page without data", "page", "{}", "/ids", "[]");
        row("page without numbers", "page", R"({"data": []})", "", R"(
            {"ids":[],"current_page":1,"last_page":1,"has_previous":false,"has_next":false})");
        // Page 2 of 3 has both neighbours; total is not part of the view.
        row("page in the middle", "page",
            R"({"data": [{"id": 5}, {"id": 4}], "current_page": 2, "last_page": 3, "total": 9})",
            "", R"({"ids":[5,4],"current_page":2,"last_page":3,"has_previous":true,
            "has_next":true})");
        row("page data null", "page", R"({"data": null})", "/ids", "[]");
        // Data must be a list of objects whose entries each pass the plan rules, and page numbers
        // must be JSON integers, so texts and 2.0 fail.
        row("page data object", "page", R"({"data": {"id": 1}})", "", "FAIL");
        row("page entry not an object", "page", R"({"data": [{"id": 1}, 2]})", "", "FAIL");
        row("page entry breaks a rule", "page", R"({"data": [{"id": "1"}]})", "", "FAIL");
        row("page number text", "page", R"({"current_page": "2"})", "", "FAIL");
        row("page number real", "page", R"({"last_page": 2.0})", "", "FAIL");
        row("page not an object", "page", "[]", "", "FAIL");
    }

    void conversions() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, input);
        QFETCH(QString, pointer);
        QFETCH(QString, expected);

        // The input is parsed with nlohmann's own parser, not JsonMapReader, so only the records'
        // rules are under test.
        const JsonMap json = JsonMap::parse(input.toStdString());
        if (expected == QLatin1String("FAIL")) {
            // The whole view call must throw ModelParseError; another exception type, or none,
            // fails the row.
            QVERIFY_THROWS_EXCEPTION(ModelParseError, view(kind)(json));
            return;
        }
        const JsonMap shown = view(kind)(json);
        // The empty pointer selects the whole view; a member missing from the view makes at()
        // throw.
        const JsonMap actual = shown.at(JsonMap::json_pointer(pointer.toStdString()));
        // Both sides go through dump(), the expected text after reparsing, so its blanks and line
        // breaks do not matter but member order does.
        QCOMPARE(QString::fromStdString(actual.dump()),
                 QString::fromStdString(JsonMap::parse(expected.toStdString()).dump()));
    }

    // What each JSON form writes, in its order; a decoded form decodes to the same record.
    void jsonForms() {
        // A server given only id and uuid still writes every member, in this order.
        const JsonMap fullServer = AdminVpnServer::fromJson({{"id", 1}, {"uuid", "u"}}).toJson();
        const std::vector<std::string> serverKeys{"id",
                                                  "name",
                                                  "host",
                                                  "port",
                                                  "type",
                                                  "cert_domain",
                                                  "fingerprint",
                                                  "public_key",
                                                  "short_id",
                                                  "notes",
                                                  "country",
                                                  "flag",
                                                  "server_Payment_type",
                                                  "public",
                                                  "traffic_used",
                                                  "traffic_limit",
                                                  "available",
                                                  "sni",
                                                  "uuid",
                                                  "ptype",
                                                  "security",
                                                  "flow",
                                                  "encryption",
                                                  "ssh_bin",
                                                  "ssh_user",
                                                  "ssh_key",
                                                  "ssh_config_path",
                                                  "xray_bin_path",
                                                  "xray_stats_server",
                                                  "ssh_vless_flow",
                                                  "ssh_timeout"};
        QCOMPARE(keysOf(fullServer), serverKeys);
        // A user decodes even from an empty object, so no member of it is required.
        QCOMPARE(
            keysOf(AdminUser::fromJson(JsonMap::object()).toJson()),
            (std::vector<std::string>{"id", "uuid", "code", "name", "email", "active", "plan_id",
                                      "subscription", "traffic_used", "traffic_limit",
                                      "devices_count", "download_bytes", "upload_bytes"}));
        // The device and plan forms leave out the id that their fromJson requires.
        QCOMPARE(keysOf(AdminDevice::fromJson({{"id", 1}}).toJson()),
                 (std::vector<std::string>{"device_uid", "user_id", "platform", "xray_client_uuid",
                                           "xray_email", "download_bytes", "upload_bytes",
                                           "last_seen_at", "active"}));
        QCOMPARE(keysOf(AdminPlan::fromJson({{"id", 1}}).toJson()),
                 (std::vector<std::string>{"key", "name", "price_cents", "currency", "interval",
                                           "stripe_price_id", "traffic_limit", "devices_number"}));

        // Values read leniently, such as the text id "9", the real port 443.5 and the text "yes",
        // are written in their decoded form and must decode back to an equal record.
        const AdminVpnServer server = AdminVpnServer::fromJson(
            {{"id", "9"}, {"port", 443.5}, {"public", "yes"}, {"ssh_timeout", 30}});
        QCOMPARE(AdminVpnServer::fromJson(server.toJson()), server);
        const AdminUser user =
            AdminUser::fromJson({{"id", 4}, {"code", "AB12"}, {"active", "1"}, {"plan_id", "2"}});
        QCOMPARE(AdminUser::fromJson(user.toJson()), user);
        // The device form lacks the id, so it is put back before decoding again; platform must
        // survive the trip.
        JsonMap device = AdminDevice::fromJson({{"id", 3}, {"platform", "linux"}}).toJson();
        device["id"] = 3;
        QCOMPARE(AdminDevice::fromJson(device).platform, std::optional<QString>("linux"));
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(AdminModelsTest)
#include "admin_models_test.moc"
