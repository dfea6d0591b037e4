// The endpoint loop of the real service: size limits, one client at a time, stop control.
#include "platform/paths.h"
#include "platform/utf.h"
#include "service/tests/shared_service.h"
#include "tests/support/build_paths.h"
#include "tests/support/service_process.h"
#include "tests/support/silent_client.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace zuvo::service {
namespace {

using namespace std::chrono_literals;
using platform::ipc::ExchangeResult;
using test_support::ServiceProcess;
using test_support::StandIn;

// The whole answer the running service gives to "status".
constexpr const char* kServiceRunning = "ok=true;exitCode=0;message=service running";

// `status` padded with spaces to `bytes` bytes, the terminating NUL unit included.
std::string statusOfSize(std::size_t bytes) {
    std::u16string text = u"status";
    // For 4094 bytes: 4094/2-1 = 2046 UTF-16 units ("status" plus 2040 spaces), which leaves one
    // 2-byte unit for the NUL.
    text.resize(bytes / 2 - 1, u' ');
    std::string wire = platform::encodeWireMessage(text);
    // Pads with space bytes or trims so the byte count is exact, whatever the encoder produced.
    wire.resize(bytes, ' ');
    return wire;
}

// One row: the raw bytes to send, and whether an answer must come back.
struct SizeCase {
    const char* name;
    std::string bytes;
    bool answered;
};

using RequestSize = SharedServiceTest<SizeCase>;

TEST_P(RequestSize, UpTo4094BytesIsServed) {
    // exchangeBytes sends the bytes unchanged, so over-long, odd-sized and unterminated messages
    // can reach the service.
    const auto result = service().exchangeBytes(GetParam().bytes);
    if (GetParam().answered) {
        ASSERT_EQ(result.stage, ExchangeResult::Stage::Answered);
        EXPECT_EQ(platform::decodeWireMessage(result.answerBytes),
                  u"ok=true;exitCode=0;message=service running");
        // Two bytes per UTF-16 unit of the answer, plus two for its terminating NUL.
        EXPECT_EQ(result.answerBytes.size(),
                  2 * std::u16string_view(u"ok=true;exitCode=0;message=service running").size() +
                      2);
    } else {
        // For refused sizes the exchange fails at the read stage, so no answer is returned.
        EXPECT_EQ(result.stage, ExchangeResult::Stage::Read);
    }
    // Nothing is left behind: the next client is served as usual.
    EXPECT_EQ(service().request("status"), kServiceRunning);
}

// 4094 bytes is the largest message served. The second row is 2047 units of text cut to 4094
// bytes, which drops the terminator and is still served. 4095 bytes, 4096 bytes and an empty
// message get no answer.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RequestSize,
    ::testing::Values(
        SizeCase{"Exactly4094", statusOfSize(4094), true},
        SizeCase{"Exactly4094WithoutTerminator",
                 platform::encodeWireMessage(std::u16string(u"status") + std::u16string(2041, u' '))
                     .substr(0, 4094),
                 true},
        SizeCase{"Over4094ByOne", statusOfSize(4094) + " ", false},
        SizeCase{"Exactly4096", statusOfSize(4096), false}, SizeCase{"ZeroBytes", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StopControl, WhileWaitingForAClientEndsTheServiceCleanly) {
    ServiceProcess service;
    // stop() returns the service's exit code.
    EXPECT_EQ(service.stop(), 0u);
    const auto log = service.serviceLog();
    // Matching the text together with kTextLineEnd makes each search hit a whole line ending
    // there. The leading "]" ties it to the end of the time stamp.
    const auto line = [&](const char* text) {
        return log.find(text + std::string(test_support::kTextLineEnd));
    };
    const auto requested = line("] Service stop requested.");
    const auto loopStopped = line("] Pipe server loop stopped.");
    const auto stopped = line("] ZuvoVPNService stopped.");
    ASSERT_NE(requested, std::string::npos) << log;
    // The stopped != npos check is needed because if only the last line were missing, loopStopped
    // < npos would still hold.
    EXPECT_TRUE(requested < loopStopped && loopStopped < stopped && stopped != std::string::npos)
        << log;
    // The service must have printed nothing to its console output.
    EXPECT_EQ(service.output(), "");
}

TEST(StopControl, WhileServingTakesEffectAfterTheAnswer) {
    ServiceProcess service;
    // The helper sleeps for 1500 ms, so the stop arrives while a request is in progress.
    service.standIns().set(StandIn::RouteHelper, {{"sleep_ms", "1500"}});
    auto client = std::async(std::launch::async, [&] { return service.request("route_start h"); });
    while (service.standIns().calls(StandIn::RouteHelper).empty()) {
        std::this_thread::sleep_for(10ms);
    }
    service.sendStopControl();
    // The request in progress still gets its full answer.
    EXPECT_EQ(client.get(), "ok=true;exitCode=0;message=helper finished");
    // After answering, the service ends by itself; stop() then only collects its exit code.
    ASSERT_TRUE(service.waitForExit(60s));
    EXPECT_EQ(service.stop(), 0u);
}

TEST(StopControl, AClientThatNeverReadsItsAnswerDoesNotHoldTheService) {
    ServiceProcess service;
    // SilentClient connects and can send, but it never reads an answer.
    test_support::SilentClient client(service.endpoint());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.send(platform::encodeWireMessage(u"xray_last_error")));
    // Waits until the service has read the request, so the stop arrives while this client's answer
    // is pending.
    while (!service.logged("Received command: xray_last_error")) {
        std::this_thread::sleep_for(10ms);
    }
    service.sendStopControl();
    EXPECT_TRUE(service.waitForExit(30s)) << service.serviceLog();
    EXPECT_EQ(service.stop(), 0u);
}

TEST(StopControl, StopsARunningEngine) {
    ServiceProcess service;
    // Gives the engine a configuration it can start with.
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    ASSERT_EQ(service.request("xray_start " + platform::pathToUtf8(service.dataDir() / "c.json")),
              "ok=true;exitCode=0;message=xray start finished");
    EXPECT_EQ(service.stop(), 0u);
    // Stopping the service also stops the engine it started, and this is logged.
    EXPECT_TRUE(service.logged("[XRAY] stopped.")) << service.serviceLog();
}

TEST(OneClientAtATime, ClientsArrivingWhileBusyAreNotServedMeanwhile) {
    ServiceProcess service;
    // The helper sleeps for 2000 ms, which holds the first client.
    service.standIns().set(StandIn::RouteHelper, {{"sleep_ms", "2000"}});
    auto first = std::async(std::launch::async, [&] { return service.request("route_start h"); });
    while (service.standIns().calls(StandIn::RouteHelper).empty()) {
        std::this_thread::sleep_for(10ms);
    }
    // The second client gets in at once (Windows: the pending pipe instance; POSIX: the
    // socket's backlog) and is served once the first is.
    const auto second =
        platform::ipc::exchange(service.endpoint(), platform::encodeWireMessage(u"status"));
    ASSERT_EQ(second.stage, ExchangeResult::Stage::Answered);
    EXPECT_EQ(platform::utf16ToUtf8(platform::decodeWireMessage(second.answerBytes)),
              kServiceRunning);
    EXPECT_EQ(first.get(), "ok=true;exitCode=0;message=helper finished");
    // The service's own record: the first answer went out before the second request was read.
    const auto log = service.serviceLog();
    const auto firstAnswer = log.find("] Response: ok=true;exitCode=0;message=helper finished");
    const auto secondRequest =
        log.rfind("] Received command: status"); // the last: start-up polls too
    ASSERT_NE(firstAnswer, std::string::npos) << log;
    // If the second request had been read while the first was still being served, this order would
    // be reversed.
    EXPECT_LT(firstAnswer, secondRequest) << log;
}

TEST(SilentClients, AreDroppedWithoutHoldingUpOthers) {
    ServiceProcess service;
    // Windows has the instance being served and one pending, so two silent clients are the
    // most that can hold them; a POSIX service reads every connected client's request side by
    // side.
#ifdef _WIN32
    constexpr int kSilent = 2;
#else
    constexpr int kSilent = 40;
#endif
    std::vector<std::unique_ptr<test_support::SilentClient>> silent;
    for (int i = 0; i < kSilent; ++i) {
        // Each silent client connects and sends nothing.
        silent.push_back(std::make_unique<test_support::SilentClient>(service.endpoint()));
        ASSERT_TRUE(silent.back()->connected()) << i;
    }
    // A real client is still served while all of those connections are open.
    EXPECT_EQ(service.request("status"), kServiceRunning);
    for (auto& client : silent) {
        // The service eventually drops every silent client; each one gets up to 30 s.
        EXPECT_TRUE(client->waitUntilDropped(30s));
    }
}

#ifndef _WIN32
// Requests that arrive while the service is busy wait their turn; one whose client has given
// up meanwhile is not carried out.
TEST(OneClientAtATime, ARequestWhoseClientLeftIsNotCarriedOut) {
    ServiceProcess service;
    service.standIns().set(StandIn::RouteHelper, {{"sleep_ms", "1500"}});
    auto first = std::async(std::launch::async, [&] { return service.request("route_start h"); });
    while (service.standIns().calls(StandIn::RouteHelper).empty()) {
        std::this_thread::sleep_for(10ms);
    }
    {
        // The departed client connects, sends route_stop and disconnects when this block ends, all
        // while the first request is still running.
        test_support::SilentClient departed(service.endpoint());
        ASSERT_TRUE(departed.connected());
        ASSERT_TRUE(departed.send(platform::encodeWireMessage(u"route_stop gone")));
    }
    EXPECT_EQ(first.get(), "ok=true;exitCode=0;message=helper finished");
    EXPECT_EQ(service.request("status"), kServiceRunning);
    // Exactly one helper call was made (the first client's), so route_stop never ran.
    EXPECT_EQ(service.standIns().calls(StandIn::RouteHelper).size(), 1u);
    EXPECT_FALSE(service.logged("Received command: route_stop gone")) << service.serviceLog();
}
#endif

TEST(ServiceLog, IsOffUnlessTurnedOn) {
    // An empty ZUVO_VPN_SERVICE_LOG leaves the service without a log, so no log file appears.
    ServiceProcess service(ServiceProcess::Environment{{"ZUVO_VPN_SERVICE_LOG", ""}});
    EXPECT_EQ(service.request("xray_status"),
              "ok=true;exitCode=0;running=false;message=xray status");
    EXPECT_EQ(service.stop(), 0u);
    EXPECT_FALSE(std::filesystem::exists(service.logFile()));
}

TEST(ServiceLog, LinesAreTimeStampedAndNarrowed) {
    ServiceProcess service;
    // The command holds the UTF-8 bytes of "ä" and of the euro sign.
    service.request("st\xC3\xA4tus \xE2\x82\xAC");
    const auto log = service.serviceLog();
    // "ä" is expected as the single byte 0xE4, and the euro sign as '?'.
    const auto at = log.find("Received command: st\xE4tus ?");
    ASSERT_NE(at, std::string::npos) << log;
    // "[YYYY-MM-DD HH:MM:SS] " precedes the text.
    ASSERT_GE(at, 22u);
    EXPECT_EQ(log[at - 22], '[');
    EXPECT_EQ(log.substr(at - 2, 2), "] ");
}

#ifndef _WIN32
TEST(Endpoint, ALiveServiceIsNotDisplaced) {
    ServiceProcess first;
    platform::SpawnRequest second;
    second.executable = test_support::serviceExecutablePath();
    // The second service is pointed at the live first service's endpoint, with its log turned off.
    second.environment = {{"ZUVO_VPN_PIPE", first.endpoint()}, {"ZUVO_VPN_SERVICE_LOG", ""}};
    auto process = platform::Process::spawn(second);
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->waitForExit(60s));
    // The second service gives up with exit code 1, and the first keeps serving.
    EXPECT_EQ(process->exitCode().code, 1u);
    EXPECT_EQ(first.request("status"), kServiceRunning);
}
#endif

} // namespace
} // namespace zuvo::service
