/*
 * Exercises the local one-request, one-answer channel. The server side calls listen() and then
 * nextRequest(), whose connection writes a single answer; the client side uses ipc::exchange,
 * which connects, sends one message and waits for one answer. The fixture opens a fresh listener
 * on an endpoint unique to the test, which is a named pipe on Windows and a socket under a
 * temporary folder elsewhere. Server work runs on std::async threads, and the shared StopSignal
 * ends their waits. The tests cover size limits, timeouts, stopping, silent and crowding clients,
 * the client's optional server check, access rights and the identity the server learns of its
 * caller.
 */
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
#include <aclapi.h>
#include <sddl.h>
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

// On Windows the process id and a process-wide counter keep pipe names apart across runs and
// tests. On POSIX the socket lies in a run folder under the test's own temporary folder, which
// does not exist beforehand.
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
    // Only a connect that fails with file-not-found or busy is retried, at most 30001 times and
    // one millisecond apart. Any other result, including later failures, is returned as it is.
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
    // A failed assertion in SetUp skips the test body, so every test starts with a working
    // listener.
    void SetUp() override {
        ListenError error;
        listener = listen(endpoint, &error);
        ASSERT_TRUE(listener) << error.what;
    }

    // Serves one request on a thread with the given answer (nullopt: close without one).
    // Yields the request, or nullopt when the round ended without one.
    std::future<std::optional<std::string>> serveOnce(std::optional<std::string> answer) {
        // answer is captured by value because the thread outlives this call. The answer is written
        // before the request bytes are returned, so the client has its reply by the time the
        // future is ready.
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
        // Only answers that were written count. Each pass returns from nextRequest once stop is
        // raised, which ends the loop.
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

    // temp must come before endpoint, which is built from it. listener, declared last, is
    // destroyed first, so it closes before the temporary folder is removed.
    test_support::TempDir temp;
    std::string endpoint = uniqueEndpoint(temp);
    StopSignal stop;
    std::unique_ptr<Listener> listener;
};

// The server sees exactly the bytes the client encoded, and the client decodes exactly what was
// written.
TEST_F(IpcTest, ExchangeCarriesOneMessageEachWay) {
    auto served = serveOnce(encodeWireMessage(u"ok=true;exitCode=0;message=service running"));
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(served.get(), encodeWireMessage(u"status"));
    ASSERT_EQ(result.stage, Stage::Answered);
    EXPECT_EQ(decodeWireMessage(result.answerBytes), u"ok=true;exitCode=0;message=service running");
}

// An answer of exactly kAnswerReadLimit bytes arrives whole.
TEST_F(IpcTest, AnswerLimitIs8190Bytes) {
    auto served = serveOnce(std::string(kAnswerReadLimit, 'a'));
    auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"xray_last_error"));
    served.get();
    ASSERT_EQ(result.stage, Stage::Answered);
    EXPECT_EQ(result.answerBytes.size(), kAnswerReadLimit);

    // Two bytes more makes the client fail in the read with kErrorMoreData instead of returning a
    // cut answer.
    served = serveOnce(std::string(kAnswerReadLimit + 2, 'a'));
    result = exchangeWhenListening(endpoint, encodeWireMessage(u"xray_last_error"));
    served.get();
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_EQ(result.errorCode, kErrorMoreData);
}

// The server takes the request and closes without writing, which the client sees as a failed read
// with some nonzero code.
TEST_F(IpcTest, ClosedWithoutAnswerEndsInTheRead) {
    auto served = serveOnce(std::nullopt);
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    served.get();
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_NE(result.errorCode, 0u);
}

TEST_F(IpcTest, RequestsOverTheReadLimitAreNotDelivered) {
    auto served = serveOnce(std::string("x"));
    // The request exceeds kRequestReadLimit by 2 bytes, so the client's exchange ends in the read
    // stage without an answer.
    const auto result = exchangeWhenListening(endpoint, std::string(kRequestReadLimit + 2, 's'));
    EXPECT_EQ(result.stage, Stage::Read);
    stop.request(); // POSIX keeps waiting for a request that could be delivered
    EXPECT_EQ(served.get(), std::nullopt);
}

// The plain exchange is used, not the retrying one, because no server will appear. Without a
// listener the connect fails with file-not-found.
TEST_F(IpcTest, NoServerMeansFileNotFound) {
    listener.reset();
    const auto result = ipc::exchange(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Connect);
    EXPECT_EQ(result.errorCode, kErrorFileNotFound);
}

// The first half waits with no client at all and ends only at the stop. Once stop has been raised,
// later calls return Stopped at once.
TEST_F(IpcTest, StopEndsTheWaitForAClientAndForAnIdleClientsRequest) {
    auto waiting = serveOnce(std::string("x"));
    EXPECT_EQ(waiting.wait_for(200ms), std::future_status::timeout);
    stop.request();
    EXPECT_EQ(waiting.get(), std::nullopt);
    // Raised before the call: returns at once.
    EXPECT_EQ(listener->nextRequest(stop).outcome, ReceiveResult::Outcome::Stopped);

    // A fresh signal is needed because stop stays raised and would end the wait at once.
    StopSignal secondStop;
    auto served = std::async(std::launch::async, [&] { return listener->nextRequest(secondStop); });
    // The idle client connects but sends nothing, so nextRequest keeps waiting for its request
    // until secondStop is raised.
    SilentClient idle(endpoint);
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(served.wait_for(200ms), std::future_status::timeout);
    secondStop.request();
    EXPECT_EQ(served.get().outcome, ReceiveResult::Outcome::Stopped);
}

// The silent client connects and never sends. The server must drop it within 30 seconds, and only
// the real client is answered, so the served count is 1.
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

// The callback receives the server's process id, here this same process, before anything is sent.
// Returning a nonzero code ends the exchange at Connect with that code.
TEST_F(IpcTest, TheServerCheckSeesTheServerAndMayRefuseBeforeAnythingIsSent) {
    auto serving = serveUntilStopped(encodeWireMessage(u"ok"));
    std::optional<std::uint32_t> seen;
    const auto refused =
        ipc::exchange(endpoint, encodeWireMessage(u"status"), 10s, [&](std::uint32_t server) {
            seen = server;
            return std::uint32_t(5);
        });
    EXPECT_EQ(refused.stage, Stage::Connect);
    EXPECT_EQ(refused.errorCode, 5u);
    const auto accepted = exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(accepted.stage, Stage::Answered);
    stop.request();
    // The refused client never reached the server, so only the accepted client counts as served.
    EXPECT_EQ(serving.get(), 1); // the refused client sent nothing
    ASSERT_TRUE(seen);
#ifdef _WIN32
    EXPECT_EQ(seen, std::uint32_t(GetCurrentProcessId()));
#else
    EXPECT_EQ(seen, std::uint32_t(getpid()));
#endif
}

// The server takes the request but never answers. After 300 ms the client gives up with
// kErrorTimeout in the read stage, while the server side still reports the request as Received.
TEST_F(IpcTest, ClientStopsWaitingForAnAnswerAtItsLimit) {
    auto held = std::async(std::launch::async, [this] { return listener->nextRequest(stop); });
    const auto result = exchangeWhenListening(endpoint, encodeWireMessage(u"status"), 300ms);
    EXPECT_EQ(result.stage, Stage::Read);
    EXPECT_EQ(result.errorCode, kErrorTimeout);
    EXPECT_TRUE(result.timedOut());
    EXPECT_EQ(held.get().outcome, ReceiveResult::Outcome::Received);
}

#ifdef _WIN32
// Wine neither enforces access rights nor FILE_FLAG_FIRST_PIPE_INSTANCE, and hands a server
// full impersonation whatever the client asked for: those checks need Windows itself.
bool runningUnderWine() {
    // Wine is recognized by the wine_get_version export of ntdll.dll, which Windows does not have.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// What the descriptor grants is read back rather than tried, which Wine would not refuse.
TEST_F(IpcTest, LoggedOnUsersMayReadAndWriteButNotServeTheirOwnInstance) {
    // serveOnce keeps a pipe instance waiting for the whole test. The client opens it with
    // READ_CONTROL only, to read its DACL, retrying until the instance exists.
    auto waiting = serveOnce(std::nullopt);
    const auto name = utf8ToUtf16(endpoint);
    HANDLE client = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 30000 && client == INVALID_HANDLE_VALUE; ++attempt) {
        client = CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), READ_CONTROL, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << GetLastError();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(client, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS));
    CloseHandle(client);
    PSID interactive = nullptr;
    // S-1-5-4 is the well-known SID for interactive, logged-on users.
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-4", &interactive));
    ASSERT_NE(dacl, nullptr);
    std::optional<ACCESS_MASK> granted;
    // If several allow entries name that SID, the last one found is kept.
    for (WORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (GetAce(dacl, i, &ace) &&
            static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            if (EqualSid(&allowed->SidStart, interactive)) {
                granted = allowed->Mask;
            }
        }
    }
    LocalFree(interactive);
    LocalFree(descriptor);
    ASSERT_TRUE(granted);
    // The interactive entry must carry exactly this mask, and the mask must not include the right
    // to create pipe instances.
    EXPECT_EQ(*granted, ACCESS_MASK(0x0012019B));
    EXPECT_EQ(*granted & FILE_CREATE_PIPE_INSTANCE, 0u);
    // The waiting server got no request, so only the stop ends it.
    stop.request();
    waiting.get();
}

// The name always has one instance waiting, from the moment the listener is opened: a client
// finds it before the server has begun to listen, and while the server serves another.
TEST_F(IpcTest, OneInstanceIsAlwaysPending) {
    // This client starts before nextRequest is called and connects through the instance that
    // listen() already left pending.
    auto early = std::async(std::launch::async, [this] {
        return ipc::exchange(endpoint, encodeWireMessage(u"first"), 60s);
    });
    auto first = listener->nextRequest(stop);
    ASSERT_EQ(first.outcome, ReceiveResult::Outcome::Received);
    // While the first is being served, the next client connects at its first attempt.
    auto second = std::async(std::launch::async, [this] {
        return ipc::exchange(endpoint, encodeWireMessage(u"second"), 60s);
    });
    auto next = std::async(std::launch::async, [this] { return listener->nextRequest(stop); });
    // The first answer must reach the early client before the second request is checked, which
    // shows that both connections were open at once.
    EXPECT_TRUE(first.connection->writeMessage(encodeWireMessage(u"one"), stop));
    EXPECT_EQ(early.get().stage, Stage::Answered);
    auto served = next.get();
    ASSERT_EQ(served.outcome, ReceiveResult::Outcome::Received);
    EXPECT_EQ(served.requestBytes, encodeWireMessage(u"second"));
    EXPECT_TRUE(served.connection->writeMessage(encodeWireMessage(u"two"), stop));
    EXPECT_EQ(second.get().stage, Stage::Answered);
}

// While the listener is open, another process cannot claim the first instance of the name.
TEST_F(IpcTest, ARivalInstanceOfTheNameIsRefusedNotShared) {
    if (runningUnderWine()) {
        GTEST_SKIP() << "Wine does not enforce FILE_FLAG_FIRST_PIPE_INSTANCE";
    }
    const auto name = utf8ToUtf16(endpoint);
    // While the listener is open, nobody can make the first instance of its name.
    HANDLE late = CreateNamedPipeW(reinterpret_cast<LPCWSTR>(name.c_str()),
                                   PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                   PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    EXPECT_EQ(late, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    if (late != INVALID_HANDLE_VALUE) {
        CloseHandle(late);
    }
    listener.reset();

    // A rival that took the name first is not joined: the listener fails until it is gone.
    HANDLE rival = CreateNamedPipeW(reinterpret_cast<LPCWSTR>(name.c_str()), PIPE_ACCESS_DUPLEX,
                                    PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                    PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE(rival, INVALID_HANDLE_VALUE);
    ListenError error;
    // With a rival instance present, listen() still returns a listener but records access denied,
    // and nextRequest fails with that same code.
    listener = listen(endpoint, &error);
    ASSERT_TRUE(listener);
    EXPECT_EQ(error.code, DWORD(ERROR_ACCESS_DENIED));
    const auto result = listener->nextRequest(stop);
    EXPECT_EQ(result.outcome, ReceiveResult::Outcome::Failed);
    EXPECT_EQ(result.errorCode, DWORD(ERROR_ACCESS_DENIED));
    // Once the rival is closed, the same listener serves normally on its next nextRequest.
    CloseHandle(rival);

    StopSignal serving;
    auto served = std::async(std::launch::async, [&] {
        auto received = listener->nextRequest(serving);
        return received.connection &&
               received.connection->writeMessage(encodeWireMessage(u"ok"), serving);
    });
    EXPECT_EQ(exchangeWhenListening(endpoint, encodeWireMessage(u"status")).stage, Stage::Answered);
    EXPECT_TRUE(served.get());
}

// A client only lets the server identify it, never act as it: a rival that got the client
// to connect learns who it is and nothing more.
TEST_F(IpcTest, ServerMayOnlyIdentifyTheClient) {
    if (runningUnderWine()) {
        GTEST_SKIP() << "Wine ignores the impersonation level a pipe client asks for";
    }
    // The listener is closed so that the rival instance, limited to one instance, is the one the
    // client finds.
    listener.reset();
    const auto name = utf8ToUtf16(endpoint);
    HANDLE rival = CreateNamedPipeW(reinterpret_cast<LPCWSTR>(name.c_str()), PIPE_ACCESS_DUPLEX,
                                    PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 4096,
                                    4096, 0, nullptr);
    ASSERT_NE(rival, INVALID_HANDLE_VALUE);
    auto client = std::async(std::launch::async, [&] {
        return ipc::exchange(endpoint, encodeWireMessage(u"status"), 10s);
    });
    ASSERT_TRUE(ConnectNamedPipe(rival, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED);
    char request[64];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(rival, request, sizeof request, &read, nullptr));
    // The rival reads the request and then impersonates the client to see what level the client
    // allowed.
    ASSERT_TRUE(ImpersonateNamedPipeClient(rival)) << GetLastError();
    HANDLE token = nullptr;
    const bool opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    // The error code is read right after OpenThreadToken, before later calls overwrite it.
    const DWORD openError = GetLastError();
    SECURITY_IMPERSONATION_LEVEL level = SecurityAnonymous;
    DWORD size = 0;
    const bool queried =
        opened && GetTokenInformation(token, TokenImpersonationLevel, &level, sizeof level, &size);
    // The thread reverts before any assertion can leave the function while it still impersonates.
    RevertToSelf();
    if (token != nullptr) {
        CloseHandle(token);
    }
    DisconnectNamedPipe(rival);
    CloseHandle(rival);
    // Disconnecting the rival ends the client's wait for an answer, so this get returns.
    client.get();
    // An identification-level token cannot be opened for use, or reports that level.
    if (queried) {
        EXPECT_EQ(level, SecurityIdentification);
    } else {
        EXPECT_EQ(openError, DWORD(ERROR_BAD_IMPERSONATION_LEVEL));
    }
}

// This process's account, logon session and membership of Administrators, read from its token.
Caller ownIdentity() {
    Caller own;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return own;
    }
    // Room for one TOKEN_USER and the largest possible SID is enough for the user's entry.
    std::vector<unsigned char> user(SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER));
    DWORD size = 0;
    LPWSTR sid = nullptr;
    if (GetTokenInformation(token, TokenUser, user.data(), DWORD(user.size()), &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
        own.account = utf16ToUtf8(reinterpret_cast<const char16_t*>(sid));
        LocalFree(sid);
    }
    TOKEN_STATISTICS statistics{};
    if (GetTokenInformation(token, TokenStatistics, &statistics, sizeof statistics, &size)) {
        char text[24];
        // The logon session id is written as the high part in hex, a colon, and the low part as 8
        // hex digits; for example, high 0 and low 0x1a2b give "0:00001a2b".
        std::snprintf(text, sizeof text, "%lx:%08lx",
                      static_cast<unsigned long>(statistics.AuthenticationId.HighPart),
                      static_cast<unsigned long>(statistics.AuthenticationId.LowPart));
        own.logonSession = text;
    }
    CloseHandle(token);
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    size = sizeof administrators;
    BOOL member = FALSE;
    // administrator is true only when the SID was built, the membership check succeeded and it
    // reported membership.
    own.administrator =
        CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) &&
        CheckTokenMembership(nullptr, administrators, &member) && member;
    return own;
}

// The server learns its client from the system, and its own thread is itself again after.
TEST_F(IpcTest, TheServerLearnsWhoTheClientIs) {
    // The client runs in this same process, so the caller the server sees must match this
    // process's own identity.
    auto client = std::async(std::launch::async, [this] {
        return exchangeWhenListening(endpoint, encodeWireMessage(u"status"));
    });
    auto received = listener->nextRequest(stop);
    ASSERT_EQ(received.outcome, ReceiveResult::Outcome::Received);
    HANDLE token = nullptr;
    // After nextRequest returns, the serving thread has no thread token, so no impersonation
    // outlived the call.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
    received.connection->writeMessage(encodeWireMessage(u"ok"), stop);
    EXPECT_EQ(client.get().stage, Stage::Answered);

    const Caller own = ownIdentity();
    const Caller& caller = received.caller;
    ASSERT_TRUE(caller.known());
    EXPECT_EQ(caller.processId, std::uint32_t(GetCurrentProcessId()));
    EXPECT_EQ(caller.account, own.account);
    EXPECT_EQ(caller.logonSession, own.logonSession);
    EXPECT_EQ(caller.administrator, own.administrator);
    // The image path is compared ordinally and ignoring case against this program's module path.
    EXPECT_EQ(CompareStringOrdinal(reinterpret_cast<LPCWCH>(utf8ToUtf16(caller.image).c_str()), -1,
                                   reinterpret_cast<LPCWCH>(utf8ToUtf16(modulePath()).c_str()), -1,
                                   TRUE),
              CSTR_EQUAL)
        << caller.image;
}
#else
// Nobody calls nextRequest, so clients connect until one is refused, with at most 1000 tries.
TEST_F(IpcTest, AFullBacklogIsBusyAtOnce) {
    // Nobody serves: connections pile up in the socket's backlog until it is full.
    std::vector<std::unique_ptr<SilentClient>> waiting;
    do {
        waiting.push_back(std::make_unique<SilentClient>(endpoint, 0ms));
    } while (waiting.back()->connected() && waiting.size() < 1000);
    ASSERT_FALSE(waiting.back()->connected());
    // With the backlog full, the exchange fails at once with kErrorPipeBusy rather than waiting.
    const auto result = ipc::exchange(endpoint, encodeWireMessage(u"status"));
    EXPECT_EQ(result.stage, Stage::Connect);
    EXPECT_EQ(result.errorCode, kErrorPipeBusy);
    wakeListener(endpoint); // returns, too
}

TEST_F(IpcTest, EveryClientOfACrowdIsAnswered) {
    auto serving = serveUntilStopped(encodeWireMessage(u"ok"));
    // Every client retries through exchangeWhenListening, so each one must end up answered, and
    // the served count must match exactly.
    constexpr int kClients = 150; // more than the service keeps connected at once
    std::vector<std::future<Stage>> crowd;
    for (int i = 0; i < kClients; ++i) {
        crowd.push_back(std::async(std::launch::async, [this] {
            return exchangeWhenListening(endpoint, encodeWireMessage(u"status")).stage;
        }));
    }
    int answered = 0;
    for (auto& client : crowd) {
        answered += client.get() == Stage::Answered ? 1 : 0;
    }
    EXPECT_EQ(answered, kClients);
    stop.request();
    EXPECT_EQ(serving.get(), kClients);
}

// 200 silent clients stay connected while a real client is still answered promptly, and only that
// one is counted as served.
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

// When the service group exists, the socket is 0660 and the run folder 0750; otherwise they are
// 0600 and 0700.
TEST_F(IpcTest, SocketIsOwnerOnlyWithoutTheServiceGroup) {
    struct stat info {};
    ASSERT_EQ(stat(endpoint.c_str(), &info), 0);
    const bool groupExists = getgrnam("zuvo-vpn") != nullptr;
    EXPECT_EQ(info.st_mode & 0777, groupExists ? 0660u : 0600u);
    ASSERT_EQ(stat((temp.path() / "run").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, groupExists ? 0750u : 0700u);
}

TEST_F(IpcTest, LiveSocketIsNotStolenAndStaleOneIsReplaced) {
    ListenError error;
    // A second listen on a live endpoint fails, and its message names another server.
    EXPECT_FALSE(listen(endpoint, &error));
    EXPECT_NE(error.what.find("another server"), std::string::npos) << error.what;

    // A socket file left behind by a crashed server: bound, never removed, nobody listening.
    const std::string stale = pathToUtf8(temp.path() / "stale.sock");
    // The socket is bound and closed without calling listen(), which leaves a socket file that
    // nobody answers on.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most the path size minus one is copied, so the zeroed address stays terminated.
    stale.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    // listen() replaces the stale file, and the new listener then serves a normal exchange.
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

// A regular file at the endpoint path makes listen() fail and stays in place.
TEST_F(IpcTest, OtherFilesAreNeverReplaced) {
    const auto file = temp.path() / "precious.txt";
    std::FILE* out = std::fopen(file.c_str(), "w");
    std::fputs("keep", out);
    std::fclose(out);
    ListenError error;
    EXPECT_FALSE(listen(file.native(), &error));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

// Destroying the listener removes the socket file it created.
TEST_F(IpcTest, ClosingTheListenerRemovesOnlyItsOwnSocket) {
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(endpoint));
}
#endif

} // namespace
} // namespace zuvo::platform::ipc
