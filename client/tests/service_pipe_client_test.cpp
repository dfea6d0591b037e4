/*
 * Drives ServicePipeClient through injected exchange functions, mostly from FakeService, which
 * queues answers in `answers` and records each request in `requests`. The tests check the bytes
 * sent, how ok and exitCode are read from the answer line, how each failed stage becomes a
 * message, and when the client connects again. A Windows-only test serves the real endpoint from a
 * server that is not the service. The last test checks the four-entry JSON map the UI receives.
 */
#include "client/service_pipe_client.h"
#include "client/tests/fake_service.h"
#include "platform/paths.h"

#include <future>
#include <gtest/gtest.h>

namespace zuvo::client {
namespace {

using Stage = platform::ipc::ExchangeResult::Stage;

// The lambda stands in for the pipe: it captures the endpoint name and the raw bytes the client
// hands over, then answers with a success line.
TEST(ServicePipeClientTest, SendsOneUtf16MessageWithItsNulToTheEndpoint) {
    std::string endpoint;
    std::string bytes;
    ServicePipeClient client("the-endpoint", [&](const std::string& name, std::string_view sent) {
        endpoint = name;
        bytes = sent;
        return FakeService::answer("ok=true;exitCode=0;message=service running");
    });
    client.sendServiceCommand(u"route_stop é");
    EXPECT_EQ(endpoint, "the-endpoint");
    // Twelve characters plus the terminating NUL give 13 little-endian UTF-16 code units, 26
    // bytes; é is the single unit 0xE9 0x00, so the text is not sent as UTF-8.
    EXPECT_EQ(bytes, std::string("r\0o\0u\0t\0e\0_\0s\0t\0o\0p\0 \0\xe9\0\0\0", 26));
}

struct AnswerCase {
    std::string answer;
    bool ok;
    int exitCode;
};

TEST(ServicePipeClientTest, ReadsOkAndExitCodeAndKeepsTheWholeLine) {
    // Values outside the 32-bit signed range, such as 3221225477 or -2147483649, read as -1, as do
    // no digits, a bare sign or a missing exitCode; leading blanks and a plus sign are accepted
    // and text after the digits is dropped, so " \t+42abc" gives 42.
    const std::vector<AnswerCase> cases{
        {"ok=false;exitCode=-2;message=unknown action", false, -2},
        {"ok=true;exitCode=259;running=true;message=xray status", true, 259},
        {"ok=false;exitCode=3221225477;running=false;message=xray status", false, -1},
        {"ok=true;exitCode=2147483647;message=x", true, 2147483647},
        {"ok=true;exitCode=-2147483648;message=x", true, -2147483647 - 1},
        {"ok=true;exitCode=-2147483649;message=x", true, -1},
        {"ok=true;exitCode=99999999999999999999999;message=x", true, -1},
        {"ok=true;exitCode= \t+42abc;message=x", true, 42},
        {"ok=true;exitCode=;message=x", true, -1},
        {"ok=true;exitCode=-;message=x", true, -1},
        {"ok=false;message=no code", false, -1},
        {"ok=true;exitCode=0;message=engine says caf\xc3\xa9 ;a=b\nnext", true, 0},
    };
    for (const auto& c : cases) {
        FakeService service;
        service.answers.push_back(FakeService::answer(c.answer));
        ServicePipeClient client = service.client();

        const ServiceResult result = client.sendServiceCommand(u"xray_status");

        EXPECT_EQ(result.ok, c.ok) << c.answer;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.answer;
        EXPECT_FALSE(result.timedOut);
        // The message is the whole answer line, not only its message field, even when that field
        // holds ';', '=' or a newline.
        EXPECT_EQ(result.message, c.answer);
        EXPECT_EQ(client.lastNativeResponse(), c.answer);
    }
}

TEST(ServicePipeClientTest, FailedExchangesNameTheirStageAndKeepTheLastAnswer) {
    struct Case {
        Stage stage;
        std::uint32_t code;
        const char* message;
        bool timedOut = false;
    };
    // Only the Read case with code 1460 expects timedOut; every other failure reports timedOut
    // false.
    const std::vector<Case> cases{
        {Stage::Connect, 2, "Cannot connect to ZuvoVPNService pipe. Error=2"},
        {Stage::Connect, 231, "Cannot connect to ZuvoVPNService pipe. Error=231"},
        {Stage::Write, 232, "WriteFile to service failed. Error=232"},
        {Stage::Read, 234, "ReadFile from service failed. Error=234"},
        {Stage::Read, 109, "ReadFile from service failed. Error=109"},
        {Stage::Read, 1460, "ReadFile from service failed. Error=1460", true},
    };
    FakeService service;
    ServicePipeClient client = service.client({1, {}});
    // This successful exchange fills lastNativeResponse, and no failure below replaces it.
    client.sendServiceCommand(u"status"); // the default answer
    for (const auto& c : cases) {
        service.answers.push_back(FakeService::failure(c.stage, c.code));

        const ServiceResult result = client.sendServiceCommand(u"xray_status");

        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.exitCode, -1);
        EXPECT_EQ(result.timedOut, c.timedOut) << c.message;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(client.lastNativeResponse(), service.defaultAnswer);
    }
}

TEST(ServicePipeClientTest, ConnectsAgainWhileTheServiceIsBetweenInstances) {
    FakeService service;
    ServicePipeClient client = service.client();
    // Two connect failures, then the default answer: the client connects three times and succeeds.
    service.answers = {FakeService::failure(Stage::Connect, 2),
                       FakeService::failure(Stage::Connect, 231)};
    EXPECT_TRUE(client.sendServiceCommand(u"xray_start \"c\"").ok);
    EXPECT_EQ(service.requests.size(), 3u);

    // Nothing is repeated once the request may have reached the service.
    service.requests.clear();
    // A write failure means the request may have arrived, so it is sent once only.
    service.answers = {FakeService::failure(Stage::Write, 232)};
    EXPECT_EQ(client.sendServiceCommand(u"xray_stop").message,
              "WriteFile to service failed. Error=232");
    EXPECT_EQ(service.requests.size(), 1u);

    // A service that stays away is reported after the last attempt.
    service.requests.clear();
    // With ten connect failures queued, an eleventh try would get the default answer, so ten
    // requests and a failure message show the client stops after ten attempts.
    service.answers.assign(10, FakeService::failure(Stage::Connect, 2));
    EXPECT_EQ(client.sendServiceCommand(u"xray_status").message,
              "Cannot connect to ZuvoVPNService pipe. Error=2");
    EXPECT_EQ(service.requests.size(), 10u);
}

#ifdef _WIN32
// Anyone may serve the service's pipe name while the service is down; the client asks the
// service manager which process the service is and sends nothing to any other.
TEST(ServicePipeClientTest, SendsNothingToAServerThatIsNotTheRunningService) {
    // A listener opened here on the service's own endpoint name plays a server that is not the
    // running service.
    const std::string endpoint = platform::defaultServiceEndpointName();
    auto rival = platform::ipc::listen(endpoint);
    ASSERT_TRUE(rival);
    platform::ipc::StopSignal stop;
    // The rival waits for a request on another thread until stop is requested.
    auto received = std::async(std::launch::async, [&] { return rival->nextRequest(stop); });

    ServicePipeClient client(endpoint);
    const ServiceResult result = client.sendServiceCommand(u"status");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message.rfind("Cannot connect to ZuvoVPNService pipe. Error=", 0), 0u)
        << result.message;
    // The refusal must carry a nonzero error code.
    EXPECT_NE(result.message, "Cannot connect to ZuvoVPNService pipe. Error=0");
    stop.request();
    EXPECT_NE(received.get().outcome, platform::ipc::ReceiveResult::Outcome::Received);
}
#endif

// The map the UI module receives: the same four entries whether the service answered, the
// exchange failed or it threw.
TEST(ServicePipeClientTest, EveryOutcomeReachesTheCallerAsTheFourEntries) {
    struct Case {
        const char* name;
        ServicePipeClient::Exchange exchange;
        nlohmann::json expected;
    };
    const std::vector<Case> cases{
        {"answered",
         [](const std::string&, std::string_view) {
             return FakeService::answer("ok=true;exitCode=0;message=service running");
         },
         {{"ok", true},
          {"exitCode", 0},
          {"timedOut", false},
          {"message", "ok=true;exitCode=0;message=service running"}}},
        {"refused",
         [](const std::string&, std::string_view) {
             return FakeService::failure(Stage::Write, 232);
         },
         {{"ok", false},
          {"exitCode", -1},
          {"timedOut", false},
          {"message", "WriteFile to service failed. Error=232"}}},
        {"threw",
         [](const std::string&, std::string_view) -> platform::ipc::ExchangeResult {
             // A throwing exchange still yields a result whose message is the exception text after
             // "Service exchange failed: ".
             throw std::runtime_error("out of handles");
         },
         {{"ok", false},
          {"exitCode", -1},
          {"timedOut", false},
          {"message", "Service exchange failed: out of handles"}}},
    };
    for (const auto& c : cases) {
        ServicePipeClient client("endpoint", c.exchange);
        EXPECT_EQ(client.sendServiceCommand(u"xray_status").toJson(), c.expected) << c.name;
    }
}

} // namespace
} // namespace zuvo::client
