/*
 * Checks how each backend record type turns JSON into a typed record and back. RecordKind erases
 * the record type behind two callables, and kind() selects one by the name in a test row. The
 * data-driven slots then run every row through the same parse or round-trip path. The rows fix
 * several rules: which loose inputs each field accepts or coerces, which inputs must raise
 * ModelParseError, the exact member order toJson writes, and that toJson output parses back to an
 * equal record. fullUserKeepsEveryField checks typed members directly rather than going through
 * JSON.
 */
#include "model/auth_response.h"
#include "model/model_parse_error.h"
#include "model/plan.h"
#include "model/user.h"
#include "model/user_subscriptions.h"
#include "model/vpn_server.h"

#include <QTest>
#include <functional>
#include <map>

namespace {

// Lets one data table cover five unrelated record types, because a row can name its type as a
// string instead of as a template argument.
struct RecordKind {
    std::function<JsonMap(const JsonMap&)> parse;   // fromJson, then toJson
    std::function<bool(const JsonMap&)> roundTrips; // fromJson(toJson(x)) == x
};

// Both lambdas are captureless and call only Record's static fromJson, its toJson and its
// operator==. Any type used here must provide all three.
template <typename Record> RecordKind kindOf() {
    return {
        [](const JsonMap& input) { return Record::fromJson(input).toJson(); },
        [](const JsonMap& input) {
            // The comparison is made between records, not JSON maps, so a field sent as text
            // (VpnServer "id": "12") may be written back as a number and still pass, as long as
            // the second parse gives the same record.
            const Record record = Record::fromJson(input);
            return Record::fromJson(record.toJson()) == record;
        },
    };
}

// The map is a function-local static, built once on first use. at() throws std::out_of_range for a
// name that is not listed, so a misspelt record column errors out instead of testing nothing.
const RecordKind& kind(const QString& name) {
    static const std::map<QString, RecordKind> kinds = {
        {"User", kindOf<User>()},
        {"Plan", kindOf<Plan>()},
        {"VpnServer", kindOf<VpnServer>()},
        {"UserSubscription", kindOf<UserSubscription>()},
        {"AuthResponse", kindOf<AuthResponse>()},
    };
    return kinds.at(name);
}

// dump() with no arguments gives compact JSON. That is why the expected column holds JSON
// literals: strings keep their quotes, and an absent optional reads as null.
QString text(const JsonMap& value) {
    return QString::fromStdString(value.dump());
}

// Fills every User key that toJsonKeyOrder lists. It uses a non-ASCII name, is_admin as the
// integer 0, and traffic values above the 32-bit range (10737418240), so truncation or lossy
// coercion would show up in the round trip or in fullUserKeepsEveryField.
const char* const kFullUser = R"({"id": 7, "uuid": "b3c1-9f", "code": "AC-42", "name": "Ана",
    "email": "a@example.org", "active": true, "is_admin": 0, "traffic_used": 5000000000,
    "traffic_limit": 10737418240, "subscription": "active", "plan_id": 3,
    "stripe_customer_id": "cus_1", "stripe_subscription_id": "sub_1",
    "subscription_started_at": "2024-01-01T00:00:00Z", "subscription_ends_at": "2024-02-01",
    "subscription_renewed_at": "2024-01-15", "subscription_canceled_at": "2024-01-20"})";

} // namespace

// Each *_data slot builds the rows for the slot of the same name without the suffix. QTest runs
// that slot once per row.
class BackendRecordsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row parses a record and reads one member of its toJson form (a JSON pointer);
    // "FAIL" means the parse must be refused.
    void parseRules_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<QString>("expected");

        // Stream order must match the addColumn order. input is wrapped in QByteArray to match its
        // column, and the other C strings go into QString columns.
        auto row = [](const char* name, const char* record, const char* input, const char* pointer,
                      const char* expected) {
            QTest::newRow(name) << record << QByteArray(input) << pointer << expected;
        };
        // Taken together, these rows make VpnServer id lenient: decimal text, including a sign, is
        // read as a number, while a JSON real, non-numeric text, or text too large for the field
        // all become 0 rather than failing.
        row("server id digits text", "VpnServer", R"({"id": "17"})", "/id", "17");
        row("server id real", "VpnServer", R"({"id": 17.0})", "/id", "0");
        row("server id signed text", "VpnServer", R"({"id": "-4"})", "/id", "-4");
        row("server id not a number", "VpnServer", R"({"id": "17a"})", "/id", "0");
        row("server id too large", "VpnServer", R"({"id": "99999999999999999999"})", "/id", "0");
        // A bool is not taken as a port number and gives the default 0.
        row("server port bool", "VpnServer", R"({"port": true})", "/port", "0");
        // Only the number 1, integer or real, counts as available. The text "1", the number 2, and
        // a missing key all read false.
        row("server available 1", "VpnServer", R"({"available": 1})", "/available", "true");
        row("server available 1.0", "VpnServer", R"({"available": 1.0})", "/available", "true");
        row("server available text 1", "VpnServer", R"({"available": "1"})", "/available", "false");
        row("server available 2", "VpnServer", R"({"available": 2})", "/available", "false");
        row("server available missing", "VpnServer", "{}", "/available", "false");
        // name turns scalars into text. A whole real keeps its ".0", large and small reals use
        // exponent form (1e21 gives "1e+21"), a bool gives "false", and null gives an empty
        // string.
        row("server name number", "VpnServer", R"({"name": 5})", "/name", R"("5")");
        row("server name whole real", "VpnServer", R"({"name": 17.0})", "/name", R"("17.0")");
        row("server name real", "VpnServer", R"({"name": 0.1})", "/name", R"("0.1")");
        row("server name large real", "VpnServer", R"({"name": 1e21})", "/name", R"("1e+21")");
        row("server name small real", "VpnServer", R"({"name": 1e-7})", "/name", R"("1e-7")");
        row("server name bool", "VpnServer", R"({"name": false})", "/name", R"("false")");
        row("server name null", "VpnServer", R"({"name": null})", "/name", R"("")");
        // latency, unlike id, is strict: text or a real number must refuse the parse, while null
        // is accepted as 0.
        row("server latency text", "VpnServer", R"({"latency": "12"})", "", "FAIL");
        row("server latency real", "VpnServer", R"({"latency": 12.0})", "", "FAIL");
        row("server latency null", "VpnServer", R"({"latency": null})", "/latency", "0");
        // The mixed-case key is read and written exactly as spelled.
        row("server capital P key", "VpnServer", R"({"server_Payment_type": "premium"})",
            "/server_Payment_type", R"("premium")");

        // The text "0" reads as true while the real 0.0 reads false, so is_admin does not read the
        // digits of a string.
        row("user is_admin 1", "User", R"({"id": 1, "is_admin": 1})", "/is_admin", "true");
        row("user is_admin text 0", "User", R"({"id": 1, "is_admin": "0"})", "/is_admin", "true");
        row("user is_admin 0.0", "User", R"({"id": 1, "is_admin": 0.0})", "/is_admin", "false");
        row("user is_admin missing", "User", R"({"id": 1})", "/is_admin", "false");
        row("user active null", "User", R"({"id": 1, "active": null})", "/active", "false");
        row("user active false", "User", R"({"id": 1, "active": false})", "/active", "false");
        // User is strict where VpnServer is lenient. A missing id, a text id, a numeric name and a
        // real traffic value all refuse the parse.
        row("user without id", "User", R"({"name": "a"})", "", "FAIL");
        row("user id text", "User", R"({"id": "1"})", "", "FAIL");
        row("user name number", "User", R"({"id": 1, "name": 5})", "", "FAIL");
        row("user traffic real", "User", R"({"id": 1, "traffic_used": 1.0})", "", "FAIL");
        // code is the exception: a number becomes text, and a missing code is written out as null
        // rather than as an empty string.
        row("user code number", "User", R"({"id": 1, "code": 42})", "/code", R"("42")");
        row("user code missing", "User", R"({"id": 1})", "/code", "null");
        row("user not an object", "User", "[1]", "", "FAIL");

        // Plan id accepts decimal text like VpnServer, but a real id becomes null instead of 0.
        row("plan id text", "Plan", R"({"id": "17"})", "/id", "17");
        row("plan id real", "Plan", R"({"id": 17.0})", "/id", "null");
        row("plan price text", "Plan", R"({"price_cents": "5"})", "", "FAIL");
        row("plan defaults", "Plan", "{}", "/devices_number", "0");

        // user_id is required, and notes must be text, unlike User code, which converts a number.
        row("subscription without user_id", "UserSubscription", R"({"id": 1})", "", "FAIL");
        row("subscription notes number", "UserSubscription",
            R"({"id": 1, "user_id": 2, "notes": 3})", "", "FAIL");
        row("subscription plan name", "UserSubscription",
            R"({"id": 1, "user_id": 2, "plan_name": "Pro"})", "/plan_name", R"("Pro")");

        // The pointer reaches into the nested user, showing that AuthResponse writes it back as an
        // object.
        row("auth user", "AuthResponse", R"({"accessToken": "t", "user": {"id": 9}})", "/user/id",
            "9");
        row("auth token number", "AuthResponse", R"({"accessToken": 1, "user": {"id": 9}})", "",
            "FAIL");
        row("auth token missing", "AuthResponse", R"({"user": {"id": 9}})", "", "FAIL");
        row("auth user text", "AuthResponse", R"({"accessToken": "t", "user": "u"})", "", "FAIL");
        // An empty user object fails because User requires id, so the nested record is parsed with
        // User's own rules.
        row("auth user invalid", "AuthResponse", R"({"accessToken": "t", "user": {}})", "", "FAIL");
    }

    void parseRules() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QString, pointer);
        QFETCH(QString, expected);

        // Every row must be well-formed JSON, since only the record parse is expected to throw
        // here.
        const JsonMap parsedInput = JsonMap::parse(input.toStdString());
        if (expected == "FAIL") {
            QVERIFY_THROWS_EXCEPTION(ModelParseError, kind(record).parse(parsedInput));
            return;
        }
        const JsonMap output = kind(record).parse(parsedInput);
        // at() with a JSON pointer throws when the member is absent, so each passing row also
        // proves that toJson wrote that member. For example, "/user/id" reads 9 from inside the
        // nested object.
        QCOMPARE(text(output.at(JsonMap::json_pointer(pointer.toStdString()))), expected);
    }

    // Each key list is the complete output, even for inputs as small as "{}". toJson therefore
    // writes every member whether or not it was sent: 17 for User, 9 for Plan, 22 for VpnServer
    // and 14 for UserSubscription.
    void toJsonKeyOrder_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("keys");

        QTest::newRow("User") << "User" << QByteArray(R"({"id": 1})")
                              << QStringList{"id",
                                             "uuid",
                                             "code",
                                             "name",
                                             "email",
                                             "active",
                                             "is_admin",
                                             "traffic_used",
                                             "traffic_limit",
                                             "subscription",
                                             "plan_id",
                                             "stripe_customer_id",
                                             "stripe_subscription_id",
                                             "subscription_started_at",
                                             "subscription_ends_at",
                                             "subscription_renewed_at",
                                             "subscription_canceled_at"};
        QTest::newRow("Plan") << "Plan" << QByteArray("{}")
                              << QStringList{"id",
                                             "key",
                                             "name",
                                             "price_cents",
                                             "currency",
                                             "interval",
                                             "stripe_price_id",
                                             "traffic_limit",
                                             "devices_number"};
        QTest::newRow("VpnServer") << "VpnServer" << QByteArray("{}")
                                   << QStringList{"id",
                                                  "name",
                                                  "host",
                                                  "port",
                                                  "type",
                                                  "cert_domain",
                                                  "fingerprint",
                                                  "public_key",
                                                  "short_id",
                                                  "country",
                                                  "flag",
                                                  "latency",
                                                  "server_Payment_type",
                                                  "traffic_used",
                                                  "traffic_limit",
                                                  "available",
                                                  "sni",
                                                  "uuid",
                                                  "ptype",
                                                  "security",
                                                  "flow",
                                                  "encryption"};
        QTest::newRow("UserSubscription")
            << "UserSubscription" << QByteArray(R"({"id": 1, "user_id": 2})")
            << QStringList{"id",
                           "user_id",
                           "plan_id",
                           "plan_name",
                           "subscription",
                           "started_at",
                           "ends_at",
                           "price_cents",
                           "currency",
                           "traffic_limit",
                           "stripe_subscription_id",
                           "stripe_price_id",
                           "notes",
                           "payment_type"};
    }

    void toJsonKeyOrder() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, keys);

        // Comparing the lists checks order as well as membership, so output.items() must yield
        // keys in the order toJson inserted them, not sorted.
        const JsonMap output = kind(record).parse(JsonMap::parse(input.toStdString()));
        QStringList written;
        for (const auto& item : output.items())
            written << QString::fromStdString(item.key());
        QCOMPARE(written, keys);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("input");

        QTest::newRow("User full") << "User" << QByteArray(kFullUser);
        // A negative id must survive the round trip unchanged.
        QTest::newRow("User minimal") << "User" << QByteArray(R"({"id": -3})");
        QTest::newRow("Plan full")
            << "Plan" << QByteArray(R"({"id": 2, "key": "pro", "name": "Pro", "price_cents": 999,
                "currency": "usd", "interval": "month", "stripe_price_id": "price_1",
                "traffic_limit": 107374182400, "devices_number": 5})");
        // Non-numeric id text does not refuse a Plan parse. The round trip only has to give an
        // equal record.
        QTest::newRow("Plan without id") << "Plan" << QByteArray(R"({"id": "x"})");
        // Mixes text and numeric numbers (id, traffic_used), and uses emoji in name and flag, so
        // both coercion and non-ASCII text must come back to the same record.
        QTest::newRow("VpnServer full")
            << "VpnServer"
            << QByteArray(R"({"id": "12", "name": "Frankfurt 🇩🇪", "host": "de1.example.net",
                "port": 443, "type": "tcp", "cert_domain": "example.net", "fingerprint": "chrome",
                "public_key": "pk", "short_id": "ab12", "country": "DE", "flag": "🇩🇪",
                "latency": 38, "server_Payment_type": "premium", "traffic_used": "1024",
                "traffic_limit": 2048, "available": true, "uuid": "u-1", "sni": "www.example.com",
                "ptype": "vless", "security": "reality", "flow": "xtls-rprx-vision",
                "encryption": "none"})");
        QTest::newRow("VpnServer empty") << "VpnServer" << QByteArray("{}");
        QTest::newRow("UserSubscription full")
            << "UserSubscription"
            << QByteArray(R"({"id": 1, "user_id": 7, "plan_id": 2, "plan_name": "Pro",
                "subscription": "active", "started_at": "2024-01-01", "ends_at": "2024-02-01",
                "price_cents": 999, "currency": "usd", "traffic_limit": 1, "notes": "",
                "stripe_subscription_id": "sub_1", "stripe_price_id": "price_1",
                "payment_type": "stripe"})");
        QTest::newRow("UserSubscription minimal")
            << "UserSubscription" << QByteArray(R"({"id": 1, "user_id": 7})");
    }

    // Passes when re-parsing the record's own toJson output gives an equal record.
    void roundTrip() {
        QFETCH(QString, record);
        QFETCH(QByteArray, input);
        QVERIFY(kind(record).roundTrips(JsonMap::parse(input.toStdString())));
    }

    // Reads typed members directly, so a value that toJson and fromJson mangled in the same way,
    // and so still round-tripped, would still be caught. Examples are the Cyrillic name, is_admin
    // 0 becoming false, and a traffic limit that only fits in 64 bits.
    void fullUserKeepsEveryField() {
        const User user = User::fromJson(JsonMap::parse(kFullUser));
        QCOMPARE(user.id, 7);
        QCOMPARE(user.name, QStringLiteral("Ана"));
        QCOMPARE(user.code, QStringLiteral("AC-42"));
        QCOMPARE(user.active, true);
        QCOMPARE(user.isAdmin, false);
        QCOMPARE(user.trafficLimit, 10737418240LL);
        QCOMPARE(user.subscriptionCanceledAt, QStringLiteral("2024-01-20"));
    }
};

// Supplies main() with a non-GUI application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(BackendRecordsTest)
#include "backend_records_test.moc"
