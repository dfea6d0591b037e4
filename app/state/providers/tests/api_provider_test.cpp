// The state holder screens load through: its one-at-a-time rule, the user sentence it keeps
// on failure, and the checkout return addresses.
#include "providers/api_provider.h"
#include "testing/backend_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace zuvo::test;

// Each slot builds its own scripted backend and ApiProvider, so no state passes between cases.
class ApiProviderTest : public QObject {
    Q_OBJECT

private slots:
    // Expects two change notifications, one when getPlans begins and one when it ends; a success
    // leaves no sentence.
    void loadsPlansAndNotifiesAtStartAndEnd() {
        BackendFixture backend;
        backend.server.on("GET", "/api/plans",
                          ScriptedResponse::json(200, R"({"data":[{"id":1,"name":"Pro"}]})"));
        ApiProvider provider(backend.api);
        QSignalSpy changes(&provider, &ApiProvider::changed);

        const QList<Plan> plans = awaitTask(provider.getPlans());
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans[0].name, QStringLiteral("Pro"));
        QCOMPARE(changes.size(), 2);
        QVERIFY(!provider.isLoading());
        QCOMPARE(provider.errorMessage(), std::nullopt);
    }

    // Two failure shapes: a 404 whose body carries a message that becomes the sentence, and a 200
    // array with a non-numeric price, which yields the generic sentence.
    void failuresBecomeTheUserSentence_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        QTest::newRow("backend sentence")
            << QByteArray(R"({"message":"Plans are offline."})") << 404 << "Plans are offline.";
        QTest::newRow("one plan fails to parse")
            << QByteArray(R"([{"id":1},{"id":2,"price_cents":"free"}])") << 200
            << "Something went wrong. Please wait and try again.";
    }

    void failuresBecomeTheUserSentence() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);

        BackendFixture backend;
        backend.server.on("GET", "/api/plans", ScriptedResponse::json(status, body));
        ApiProvider provider(backend.api);
        // A failed getPlans returns an empty list instead of throwing.
        QVERIFY(awaitTask(provider.getPlans()).isEmpty());
        QCOMPARE(provider.errorMessage(), std::optional<QString>(message));
        QVERIFY(!provider.isLoading());

        // The next success clears the sentence.
        backend.server.on("GET", "/api/me", ScriptedResponse::json(200, R"({"id":5})"));
        // A different call on the same provider clears the earlier failure's sentence, because the
        // sentence belongs to the holder, not to one operation.
        QCOMPARE(awaitTask(provider.fetchUser())->id, 5);
        QCOMPARE(provider.errorMessage(), std::nullopt);
    }

    // While the 300 ms plans request runs, both other calls are refused at once with nullopt and
    // never reach the backend, and a refusal sets no sentence.
    void oneOperationAtATime() {
        BackendFixture backend;
        ScriptedResponse slow = ScriptedResponse::json(200, "[]");
        slow.delay = 300ms;
        backend.server.on("GET", "/api/plans", slow);
        backend.server.on("GET", "/api/me", ScriptedResponse::json(200, R"({"id":5})"));
        ApiProvider provider(backend.api);

        auto plans = provider.getPlans();
        QVERIFY(provider.isLoading());
        QCOMPARE(awaitTask(provider.fetchUser()), std::nullopt);
        QCOMPARE(awaitTask(provider.fetchUsage()), std::nullopt);
        // The delayed plans answer is an empty array, so this success also returns an empty list.
        QVERIFY(awaitTask(std::move(plans)).isEmpty());
        QCOMPARE(backend.server.count("GET", "/api/me"), 0);
        QCOMPARE(backend.server.count("GET", "/api/user/stats"), 0);
        QCOMPARE(provider.errorMessage(), std::nullopt);
    }

    // The checkout body must carry the price id plus success and cancel addresses built from the
    // backend's base URL.
    void checkoutReturnsToTheBackend() {
        BackendFixture backend;
        backend.server.on("POST", "/api/stripe/checkout",
                          ScriptedResponse::json(201, "{\"url\":\"https://pay.example/s/1\"}"));
        ApiProvider provider(backend.api);
        const auto session = awaitTask(provider.createCheckoutSession("price_9"));
        QCOMPARE(session->value("url", ""), "https://pay.example/s/1");

        // The sent body and the expected map are both dumped through JsonMap, so the comparison is
        // made on the same serialisation.
        const auto body = JsonMap::parse(backend.server.requests().at(0).body.toStdString());
        const std::string base = backend.server.baseUrl().toString().toStdString();
        QCOMPARE(body.dump(), JsonMap({{"price_id", "price_9"},
                                       {"success_url", base + "/payment-success"},
                                       {"cancel_url", base + "/payment-cancel"}})
                                  .dump());
    }

    // The holder may go away while its request runs; the request still ends cleanly.
    void holderDestroyedWhileLoading() {
        BackendFixture backend;
        ScriptedResponse slow = ScriptedResponse::json(500, "{}");
        slow.delay = 200ms;
        backend.server.on("GET", "/api/user/stats", slow);
        auto provider = std::make_unique<ApiProvider>(backend.api);
        auto usage = provider->fetchUsage();
        // The 500 arrives about 200 ms after the provider is gone; endLoad skips the state update
        // and the task still returns nullopt.
        provider.reset();
        QCOMPARE(awaitTask(std::move(usage)), std::nullopt);
    }
};

// The provider needs no GUI, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ApiProviderTest)
#include "api_provider_test.moc"
