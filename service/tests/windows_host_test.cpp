// The Windows host: started from a console it refuses to run; under the service control
// manager it serves the pipe until the stop control and reports each state.
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/utf.h"
#include "tests/support/build_paths.h"
#include "tests/support/service_process.h"
#include "tests/support/windows/pipe_request.h"

#include <windows.h>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace zuvo::service {
namespace {

using namespace std::chrono_literals;

// The pipe the installed service is reached on below; the test does not set ZUVO_VPN_PIPE for it.
constexpr const char* kDefaultPipe = R"(\\.\pipe\zuvo_vpn_service_pipe)";

// Also when asked to run in the foreground: that is for the test build's own host only.
TEST(WindowsHost, StartedFromAConsoleExitsWithOneAndPrintsNothing) {
    test_support::TempDir temp;
    platform::SpawnRequest request;
    request.executable = test_support::serviceExecutablePath();
    request.outputFile = platform::pathToUtf8(temp.path() / "output.log");
    // The stop event name carries this process's id so it is unique. The pipe and log get their
    // own names too, so they cannot collide with a running service.
    request.environment = {
        {"ZUVO_VPN_STOP_EVENT", "zuvo_console_test_stop_" + std::to_string(GetCurrentProcessId())},
        {"ZUVO_VPN_PIPE", R"(\\.\pipe\zuvo_console_test)"},
        {"ZUVO_VPN_SERVICE_LOG", platform::pathToUtf8(temp.path() / "service.log")}};
    auto process = platform::Process::spawn(request);
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->waitForExit(120s));
    // A host started from a console exits with 1 even when it is given a stop event.
    EXPECT_EQ(process->exitCode().code, 1u);
    // The host prints nothing; its reason goes to its log instead.
    EXPECT_EQ(test_support::readWholeFile(temp.path() / "output.log"), "");
    EXPECT_NE(test_support::readWholeFile(temp.path() / "service.log")
                  .find("] This executable must be run as a Windows Service.\r\n"),
              std::string::npos);
}

// The engine and the route helper live in a job that ends with the service, however it ends.
TEST(WindowsChildren, EndWithTheServiceWhenItIsKilled) {
    using test_support::StandIn;
    test_support::ServiceProcess service;
    test_support::writeWholeFile(service.dataDir() / "c.json", test_support::kUsableEngineConfig);
    ASSERT_EQ(service.request("xray_start " + platform::pathToUtf8(service.dataDir() / "c.json")),
              "ok=true;exitCode=0;message=xray start finished");
    // The helper sleeps for ten minutes, so it is still alive when the service is killed.
    service.standIns().set(StandIn::RouteHelper, {{"sleep_ms", "600000"}});
    auto helperRun =
        std::async(std::launch::async, [&] { return service.request("route_start h"); });
    // Waits up to 120 s for the helper's process id to be recorded.
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (service.standIns().processIds(StandIn::RouteHelper).empty() &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(10ms);
    }
    std::vector<HANDLE> children;
    for (const auto standIn : {StandIn::Engine, StandIn::RouteHelper}) {
        const auto ids = service.standIns().processIds(standIn);
        ASSERT_EQ(ids.size(), 1u);
        // SYNCHRONIZE access is all that waiting on the process needs.
        children.push_back(OpenProcess(SYNCHRONIZE, FALSE, ids[0]));
        ASSERT_NE(children.back(), nullptr) << GetLastError();
    }
    // killHard ends the service without a stop control. Its children then have to end along with
    // the job.
    service.killHard();
    for (HANDLE child : children) {
        EXPECT_EQ(WaitForSingleObject(child, 60000), WAIT_OBJECT_0);
        CloseHandle(child);
    }
    // Only waits for the request's thread to finish; the answer is not checked because the service
    // was killed.
    helperRun.get();
}

// Closes the service handle when it goes out of scope; a null handle means there is nothing to
// close.
class ServiceHandle {
public:
    explicit ServiceHandle(SC_HANDLE handle = nullptr) : handle_(handle) {}
    ~ServiceHandle() {
        if (handle_ != nullptr) {
            CloseServiceHandle(handle_);
        }
    }
    SC_HANDLE get() const { return handle_; }

private:
    SC_HANDLE handle_;
};

// Polls every 10 ms, up to 6000 times (about 60 s), and stops early if a query fails. It returns
// the last state seen, which is 0 if the first query already failed, since status starts zeroed.
DWORD waitForState(SC_HANDLE service, DWORD wanted) {
    SERVICE_STATUS status{};
    for (int i = 0; i < 6000; ++i) {
        if (!QueryServiceStatus(service, &status) || status.dwCurrentState == wanted) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return status.dwCurrentState;
}

// The service manager holds its database lock while it starts the session's boot services;
// a start asked for meanwhile is refused with ERROR_SERVICE_DATABASE_LOCKED.
bool startWhenUnlocked(SC_HANDLE service) {
    // Up to 600 tries 100 ms apart, about a minute. Any error other than the lock fails at once.
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (StartServiceW(service, 0, nullptr)) {
            return true;
        }
        if (GetLastError() != ERROR_SERVICE_DATABASE_LOCKED) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Retries for up to 3000 × 10 ms, about 30 s, until some answer arrives. It returns nullopt if
// none does.
std::optional<std::string> requestDefaultPipe(const char* text) {
    for (int attempt = 0; attempt < 3000; ++attempt) {
        const auto result = platform::ipc::exchange(
            kDefaultPipe, platform::encodeWireMessage(platform::utf8ToUtf16(text)));
        if (result.stage == platform::ipc::ExchangeResult::Stage::Answered) {
            return platform::utf16ToUtf8(platform::decodeWireMessage(result.answerBytes));
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

TEST(WindowsHost, ServiceManagerStartsServesAndStopsIt) {
    // Creating a service needs full access to the manager; without it the test is skipped.
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (manager.get() == nullptr) {
        GTEST_SKIP() << "no service control manager, error " << GetLastError();
    }
    // The installed layout: the client, the engine and the route helper beside the service.
    test_support::TempDir install;
    for (const auto& file :
         {test_support::serviceExecutablePath(), test_support::engineStandInPath(),
          test_support::routeHelperStandInPath()}) {
        const auto source = platform::pathFromUtf8(file);
        std::filesystem::copy_file(source, install.path() / source.filename());
    }
    // The pipe request tool is copied in as zuvo_vpn.exe, so it sits beside the service as the
    // installed client.
    const auto client = install.path() / "zuvo_vpn.exe";
    std::filesystem::copy_file(platform::pathFromUtf8(test_support::pipeRequestPath()), client);
    test_support::TempDir outputs;
    // The path is quoted so that spaces in it don't break the service's command line.
    const auto binary = L"\"" + (install.path() / "ZuvoVPNService.exe").wstring() + L"\"";
    // The service name carries this process's id, so runs cannot collide.
    const std::string serviceName = "ZuvoVPNServiceTest" + std::to_string(GetCurrentProcessId());
    const auto name = platform::pathFromUtf8(serviceName).wstring();
    ServiceHandle service(CreateServiceW(manager.get(), name.c_str(), name.c_str(),
                                         SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                         SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, binary.c_str(),
                                         nullptr, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(service.get(), nullptr) << GetLastError();
    // Deletes the service on every way out of the test, failed assertions included. It is declared
    // after the service handle, so it runs before that handle is closed.
    struct Removal {
        SC_HANDLE service;
        ~Removal() { DeleteService(service); }
    } removal{service.get()};

    ASSERT_TRUE(startWhenUnlocked(service.get())) << GetLastError();
    ASSERT_EQ(waitForState(service.get(), SERVICE_RUNNING), DWORD(SERVICE_RUNNING));
    // The installed client, which first checks that the pipe's server is the running service.
    const std::string checked = "--service=" + serviceName;
    EXPECT_EQ(test_support::askThrough(client, {checked, "status"}, outputs.path() / "a"),
              "ok=true;exitCode=0;message=service running");
    EXPECT_EQ(
        test_support::askThrough(client, {checked, "route_start 10.0.0.1"}, outputs.path() / "b"),
        "ok=true;exitCode=0;message=helper finished");
    // Any other program is refused.
    EXPECT_EQ(requestDefaultPipe("status"), "ok=false;exitCode=5;message=access denied");
    // The client sends nothing to a server that is not the service.
    const std::string rivalPipe = R"(\\.\pipe\zuvo_rival_)" + std::to_string(GetCurrentProcessId());
    // A rival server on another pipe, which the client is then pointed at.
    auto rival = platform::ipc::listen(rivalPipe);
    platform::ipc::StopSignal stopRival;
    auto rivalRound = std::async(std::launch::async, [&] { return rival->nextRequest(stopRival); });
    // The client rejects the rival server and sends nothing; askThrough reports the failure as
    // text.
    EXPECT_EQ(
        test_support::askThrough(client, {checked, "status", rivalPipe}, outputs.path() / "c"),
        "no answer (stage 0, error 5)");
    stopRival.request();
    // Once stopped, the rival must not have received a request.
    EXPECT_NE(rivalRound.get().outcome, platform::ipc::ReceiveResult::Outcome::Received);

    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) << GetLastError();
    // After the stop control the service reaches the stopped state.
    EXPECT_EQ(waitForState(service.get(), SERVICE_STOPPED), DWORD(SERVICE_STOPPED));
    const auto after =
        platform::ipc::exchange(kDefaultPipe, platform::encodeWireMessage(u"status"));
    // The pipe is gone, so connecting fails.
    EXPECT_EQ(after.stage, platform::ipc::ExchangeResult::Stage::Connect);
}

} // namespace
} // namespace zuvo::service
