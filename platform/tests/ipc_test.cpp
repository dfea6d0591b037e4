#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/utf.h"
#include "tests/support/silent_client.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace zuvo::platform::ipc {
namespace {

using namespace std::chrono_literals;
using Stage = ExchangeResult::Stage;

std::string uniqueEndpoint([[maybe_unused]] const test_support::TempDir& temp) {
#ifdef _WIN32
    static std::atomic<int> counter{0};
    return R"(\\.\pipe\zuvo_ipc_test_)" + std::to_string(GetCurrentProcessId()) + "_" +
           std::to_string(counter++);
#else
    return pathToUtf8(temp.path() / "run" / "test.sock");
#endif
}

// On Windows the pipe exists only once the server thread has created its instance, and it
// is busy while that instance has a client.
ExchangeResult exchangeWhenListening(const std::string& endpoint, std::string_view bytes,
                                     std::chrono::milliseconds answerTimeLimit = kAnswerWaitLimit) {
    for (int attempt = 0;; ++attempt) {
        auto result = ipc::exchange(endpoint, bytes, answerTimeLimit);
        if (result.stage != Stage::Connect ||
            (result.errorCode != kErrorFileNotFound && result.errorCode != kErrorPipeBusy) ||
            attempt == 30000) {
            return result;
        }
        std::this_thread::sleep_for(1ms);
    }
}

using test_support::SilentClient;

class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ListenError error;
        listener = listen(endpoint, &error);
        ASSERT_TRUE(listener) << error.what;
    }

    // Serves one request on a thread with the given answer (nullopt: close without one).
    // Yields the request, or nullopt when the round ended without one.
    std::future<std::optional<std::string>> serveOnce(std::optional<std::string> answer) {
        return std::async(std::launch::async, [this, answer] {
            auto received = listener->nextRequest(stop);
            if (received.outcome != ReceiveResult::Outcome::Received) {
                return std::optional<std::string>();
            }
            if (answer) {
                received.connection->writeMessage(*answer, stop);
            }
            return std::optional<std::string>(received.requestBytes);
        });
    }

    // Answers every request with `answer` until the stop.
    std::future<int> serveUntilStopped(std::string answer) {
        return std::async(std::launch::async, [this, answer] {
            int served = 0;
            while (!stop.requested()) {
                auto received = listener->nextRequest(stop);
                if (received.connection) {
                    served += received.connection->writeMessage(answer, stop) ? 1 : 0;
                }
            }
            return served;
        });
    }

    test_support::TempDir temp;
    std::string endpoint = uniqueEndpoint(temp);
    StopSignal stop;
    std::unique_ptr<Listener> listener;
};

TEST_F(IpcTest, ExchangeCarriesOneMessageEachWay) {
    auto served = serveOnce(encodeWireMessage(u"ok=true;exitCode=0;message=service running"));
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(served.get(), encodeWireMessage(u"status"));
    ASSERT_EQ(result.stage, Stage::Answered);
    EXPECT_EQ(decodeWireMessage(result.answerBytes), u"ok=true;exitCode=0;message=service running");
}

TEST_F(IpcTest, AnswerLimitIs8190Bytes) {
    auto served = serveOnce(std::string(kAnswerReadLimit, 'a'));
    auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"xray_last_error"));
    served.get();
    ASSERT_EQ(result.stage, Stage::Answered);
    EXPECT_EQ(result.answerBytes.size(), kAnswerReadLimit);

    served = serveOnce(std::string(kAnswerReadLimit + 2, 'a'));
    result = exchangeWhenListening(endpoint, encodeWireMessage(u"xray_last_error"));
    served.get();
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_EQ(result.errorCode, kErrorMoreData);
}

TEST_F(IpcTest, ClosedWithoutAnswerEndsInTheRead) {
    auto served = serveOnce(std::nullopt);
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    served.get();
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_NE(result.errorCode, 0u);
}

TEST_F(IpcTest, RequestsOverTheReadLimitAreNotDelivered) {
    auto served = serveOnce(std::string("x"));
    const auto result = exchangeWhenListening(endpoint, std::string(kRequestReadLimit + 2, 's'));
    EXPECT_EQ(result.stage, Stage::Read);
    stop.request(); // POSIX keeps waiting for a request that could be delivered
    EXPECT_EQ(served.get(), std::nullopt);
}

TEST_F(IpcTest, NoServerMeansFileNotFound) {
    listener.reset();
    const auto result = ipc::exchange(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Connect);
    EXPECT_EQ(result.errorCode, kErrorFileNotFound);
}

TEST_F(IpcTest, StopEndsTheWaitForAClientAndForAnIdleClientsRequest) {
    auto waiting = serveOnce(std::string("x"));
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    stop.request();
    EXPECT_EQ(waiting.get(), std::nullopt);
    // Raised before the call: returns at once.
    EXPECT_EQ(listener->nextRequest(stop).outcome, ReceiveResult::Outcome::Stopped);

    StopSignal secondStop;
    auto served = std::async(std::launch::async, [&] { return listener->nextRequest(secondStop); });
    SilentClient idle(endpoint);
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(served.wait_for(200ms), std::future_status::timeout);
    secondStop.request();
    EXPECT_EQ(served.get().outcome, ReceiveResult::Outcome::Stopped);
}

TEST_F(IpcTest, SilentClientIsDroppedAndTheNextOneServed) {
    auto serving = serveUntilStopped(encodeWireMessage(u"ok"));
    SilentClient silent(endpoint);
    ASSERT_TRUE(silent.connected());
    EXPECT_TRUE(silent.waitUntilDropped(30s));
    // The silent client still holds its end: that keeps nobody out.
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Answered);
    stop.request();
    EXPECT_EQ(serving.get(), 1);
}

TEST_F(IpcTest, ClientStopsWaitingForAnAnswerAtItsLimit) {
    auto held = std::async(std::launch::async, [this] { return listener->nextRequest(stop); });
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"), 300ms);
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_EQ(result.errorCode, kErrorTimeout);
    EXPECT_TRUE(result.timedOut());
    EXPECT_EQ(held.get().outcome, ReceiveResult::Outcome::Received);
}

#ifndef _WIN32
TEST_F(IpcTest, AFullBacklogIsBusyAtOnce) {
    // Nobody serves: connections pile up in the socket's backlog until it is full.
    std::vector<std::unique_ptr<SilentClient>> waiting;
    do {
        waiting.push_back(std::make_unique<SilentClient>(endpoint, 0ms));
    } while (waiting.back()->connected() && waiting.size() < 1000);
    ASSERT_FALSE(waiting.back()->connected());
    const auto result = ipc::exchange(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Connect);
    EXPECT_EQ(result.errorCode, kErrorPipeBusy);
    wakeListener(endpoint); // returns, too
}

TEST_F(IpcTest, ManySilentClientsDelayNobody) {
    auto serving = serveUntilStopped(encodeWireMessage(u"ok"));
    std::vector<std::unique_ptr<SilentClient>> silent;
    for (int i = 0; i < 200; ++i) {
        silent.push_back(std::make_unique<SilentClient>(endpoint));
        ASSERT_TRUE(silent.back()->connected()) << i;
    }
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Answered);
    stop.request();
    EXPECT_EQ(serving.get(), 1);
}

TEST_F(IpcTest, SocketIsOwnerOnlyWithoutTheServiceGroup) {
    struct stat info {};
    ASSERT_EQ(stat(endpoint.c_str(), &info), 0);
    const bool groupExists = getgrnam("zuvo-vpn") != nullptr;
    EXPECT_EQ(info.st_mode & 0777, groupExists ? 0660u : 0600u);
    ASSERT_EQ(stat((temp.path() / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(IpcTest, LiveSocketIsNotStolenAndStaleOneIsReplaced) {
    ListenError error;
    EXPECT_FALSE(listen(endpoint, &error));
    EXPECT_NE(error.what.find("another server"), std::string::npos) << error.what;

    // A socket file left behind by a crashed server: bound, never removed, nobody listening.
    const std::string stale = pathToUtf8(temp.path() / "stale.sock");
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    stale.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    auto replaced = listen(stale, &error);
    ASSERT_TRUE(replaced) << error.what;
    auto served = std::async(std::launch::async, [&] {
        auto received = replaced->nextRequest(stop);
        return received.connection &&
               received.connection->writeMessage(encodeWireMessage(u"hi"), stop);
    });
    EXPECT_EQ(ipc::exchange(stale, encodeWireMessage(u"status")).stage, Stage::Answered);
    EXPECT_TRUE(served.get());
}

TEST_F(IpcTest, OtherFilesAreNeverReplaced) {
    const auto file = temp.path() / "precious.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fputs("keep", out);
    std::fclose(out);
    ListenError error;
    EXPECT_FALSE(listen(file.native(), &error));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(IpcTest, ClosingTheListenerRemovesOnlyItsOwnSocket) {
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(endpoint));
}
#endif

} // namespace
} // namespace zuvo::platform::ipc
