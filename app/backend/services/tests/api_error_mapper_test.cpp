// Any failure becomes the sentence a screen shows; the probe is asked only for connection
// failures no request path has translated.
#include "exceptions/api_exception.h"
#include "exceptions/app_exception.h"
#include "exceptions/format_exception.h"
#include "exceptions/network_exception.h"
#include "exceptions/timeout_exception.h"
#include "model/user.h"
#include "services/api_error_mapper.h"
#include "testing/await_task.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace zuvo::test;

// Registering the exception pointer type lets a captured failure travel through a QTest data
// column.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

const QString kWrong = QStringLiteral("Something went wrong. Please wait and try again.");

// Makes an exception pointer as if the value had been thrown, without a try block.
template <typename Exception> std::exception_ptr failureOf(Exception exception) {
    return std::make_exception_ptr(std::move(exception));
}

// Captures the exception the JSON library really throws for malformed text, so the mapper sees the
// library's own type.
std::exception_ptr parseFailure() {
    try {
        [[maybe_unused]] const auto never = nlohmann::json::parse("{oops");
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// Captures whatever the user model throws for a map with no id.
std::exception_ptr modelFailure() {
    try {
        (void)User::fromJson(JsonMap{{"name", "no id"}});
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// A probe whose answer is ready at once.
QCoro::Task<bool> answer(bool online) {
    co_return online;
}

// The co_return makes this a coroutine, so the throw is stored in the task and comes out when it
// is awaited instead of leaving the probe call itself.
QCoro::Task<bool> brokenProbe() {
    throw std::runtime_error("probe broke");
    co_return true;
}

} // namespace

class ApiErrorMapperTest : public QObject {
    Q_OBJECT

private slots:
    void mapsEveryKindOfFailure_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<int>("probe"); // 0 offline, 1 online, 2 probe fails
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("probeCalls");

        // An AppException passes through with its type and message unchanged, and the probe is not
        // asked.
        QTest::newRow("app exception unchanged")
            << failureOf(AppException(AppErrorType::timeout, QStringLiteral("Kept."))) << 1
            << int(AppErrorType::timeout) << "Kept." << 0;
        // The backend's sentence is kept but the type becomes unexpected, and the probe is not
        // asked even though it would report offline.
        QTest::newRow("api exception keeps its sentence")
            << failureOf(
                   ApiException(ApiErrorType::validation, QStringLiteral("Email taken."), 422))
            << 0 << int(AppErrorType::unexpected) << "Email taken." << 0;
        QTest::newRow("api no internet")
            << failureOf(ApiException(ApiErrorType::noInternet,
                                      QStringLiteral("There is no internet connection.")))
            << 1 << int(AppErrorType::noInternet) << "There is no internet connection." << 0;
        // A timeout keeps its type, but its own text is replaced by the fixed sentence.
        QTest::newRow("raw time-out")
            << failureOf(TimeoutException("probe limit")) << 1 << int(AppErrorType::timeout)
            << "The server is taking too long to respond. Please try again." << 0;
        // Only a raw connection failure asks the probe, exactly once; online maps to
        // serverUnavailable with the general sentence.
        QTest::newRow("connection failure online")
            << failureOf(NetworkException("connection reset")) << 1
            << int(AppErrorType::serverUnavailable) << kWrong << 1;
        QTest::newRow("connection failure offline")
            << failureOf(NetworkException("connection reset")) << 0 << int(AppErrorType::noInternet)
            << "There is no internet connection." << 1;
        // A probe that throws counts as offline, so the failure is reported as noInternet rather
        // than escaping.
        QTest::newRow("connection failure, probe fails")
            << failureOf(NetworkException("host not found")) << 2 << int(AppErrorType::noInternet)
            << "There is no internet connection." << 1;
        // Parse, model and format failures, and even a thrown int, all become unexpected with the
        // general sentence and no probe call.
        QTest::newRow("invalid JSON")
            << parseFailure() << 1 << int(AppErrorType::unexpected) << kWrong << 0;
        QTest::newRow("model parse failure")
            << modelFailure() << 1 << int(AppErrorType::unexpected) << kWrong << 0;
        QTest::newRow("format failure") << failureOf(FormatException("bad text")) << 1
                                        << int(AppErrorType::unexpected) << kWrong << 0;
        QTest::newRow("not even an exception")
            << std::make_exception_ptr(42) << 1 << int(AppErrorType::unexpected) << kWrong << 0;
    }

    void mapsEveryKindOfFailure() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(int, probe);
        QFETCH(int, type);
        QFETCH(QString, message);
        QFETCH(int, probeCalls);

        int calls = 0;
        const AppException mapped =
            awaitTask(ApiErrorMapper::map(failure, [&calls, probe]() -> QCoro::Task<bool> {
                ++calls;
                return probe == 2 ? brokenProbe() : answer(probe == 1);
            }));
        QCOMPARE(int(mapped.type()), type);
        QCOMPARE(mapped.message(), message);
        QCOMPARE(calls, probeCalls);
    }
};

QTEST_GUILESS_MAIN(ApiErrorMapperTest)
#include "api_error_mapper_test.moc"
