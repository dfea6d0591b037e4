#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/utf.h"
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

// On Windows the pipe exists only once the server thread has created its instance.
ExchangeResult exchangeWhenListening(const std::string& endpoint, std::string_view bytes) {
    for (int attempt = 0;; ++attempt) {
        auto result = ipc::exchange(endpoint, bytes);
        if (result.stage != Stage::Connect || result.errorCode != kErrorFileNotFound ||
            attempt == 30000) {
            return result;
        }
        std::this_thread::sleep_for(1ms);
    }
}

// A client that connects and holds the connection without sending anything.
class IdleClient {
public:
    explicit IdleClient(const std::string& endpoint) {
#ifdef _WIN32
        const auto name = utf8ToUtf16(endpoint);
        for (int attempt = 0; attempt < 30000 && handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            handle_ =
                CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), GENERIC_READ | GENERIC_WRITE,
                            0, nullptr, OPEN_EXISTING, 0, nullptr);
            std::this_thread::sleep_for(1ms);
        }
#else
        fd_ = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        endpoint.copy(address.sun_path, sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
#endif
    }
    ~IdleClient() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
#else
        close(fd_);
#endif
    }
    bool connected() const {
#ifdef _WIN32
        return handle_ != INVALID_HANDLE_VALUE;
#else
        return connected_;
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
    bool connected_ = false;
#endif
};

class IpcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ListenError error;
        listener = listen(endpoint, &error);
        ASSERT_TRUE(listener) << error.what;
    }

    // Serves one client on a thread with the given answer (nullopt: close without one).
    std::future<std::optional<std::string>> serveOnce(std::optional<std::string> answer) {
        return std::async(std::launch::async, [this, answer] {
            auto accepted = listener->accept(stop);
            if (!accepted.connection) {
                return std::optional<std::string>();
            }
            auto request = accepted.connection->readMessage(kRequestReadLimit, stop);
            if (request && answer) {
                accepted.connection->writeMessage(*answer);
            }
            return request;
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
    exchangeWhenListening(endpoint, std::string(kRequestReadLimit + 2, 's'));
    EXPECT_EQ(served.get(), std::nullopt);
}

TEST_F(IpcTest, NoServerMeansFileNotFound) {
    listener.reset();
    const auto result = ipc::exchange(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Connect);
    EXPECT_EQ(result.errorCode, kErrorFileNotFound);
}

TEST_F(IpcTest, StopEndsAWaitingAcceptAndAnIdleRead) {
    auto waiting =
        std::async(std::launch::async, [this] { return listener->accept(stop).outcome; });
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    stop.request();
    EXPECT_EQ(waiting.get(), AcceptResult::Outcome::Stopped);
    // Raised before the call: returns at once.
    EXPECT_EQ(listener->accept(stop).outcome, AcceptResult::Outcome::Stopped);
}

TEST_F(IpcTest, StopEndsTheWaitForAnIdleClientsRequest) {
    auto served = serveOnce(std::string("x"));
    IdleClient idle(endpoint);
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(served.wait_for(200ms), std::future_status::timeout);
    stop.request();
    EXPECT_EQ(served.get(), std::nullopt);
}

TEST_F(IpcTest, WakeListenerHandsTheWaitingServerAConnection) {
    auto waiting =
        std::async(std::launch::async, [this] { return listener->accept(stop).outcome; });
    // The wake-up may come before the server listens; repeat until it is taken.
    while (waiting.wait_for(10ms) != std::future_status::ready) {
        wakeListener(endpoint);
    }
    EXPECT_EQ(waiting.get(), AcceptResult::Outcome::Connected);
}

#ifndef _WIN32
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
        auto accepted = replaced->accept(stop);
        return accepted.connection && accepted.connection->readMessage(kRequestReadLimit, stop) &&
               accepted.connection->writeMessage(encodeWireMessage(u"hi"));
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
