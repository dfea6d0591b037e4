/*
 * Starts the service executable as a child process with its endpoint, folders, log and helper
 * paths in environment variables, then polls with status requests until it answers. Each instance
 * gets its own endpoint: a pipe name with the process id and a counter on Windows, a socket under
 * its temporary folder on POSIX. Requests go through exchangeBytes, which retries connecting while
 * the service runs but has no listening instance. stop, killHard and waitForExit record the exit
 * code once; after that running is false and stop returns the stored code.
 */
#include "tests/support/service_process.h"

#include "platform/paths.h"
#include "platform/utf.h"
#include "tests/support/build_paths.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace zuvo::test_support {

namespace {

constexpr auto kStartLimit = std::chrono::seconds(60);
constexpr auto kStopLimit = std::chrono::seconds(60);

unsigned long processId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

std::string uniqueSuffix() {
    // The process id separates concurrent test processes and the counter separates instances
    // within one: the second instance in process 812 gets 812_1.
    static std::atomic<unsigned> counter{0};
    return std::to_string(processId()) + "_" + std::to_string(counter++);
}

} // namespace

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

ServiceProcess::ServiceProcess(const Environment& environment)
    : environment_(environment), privateDir_(temp_.path() / "private"),
      standIns_(temp_.path() / "stand-ins") {
    const std::string suffix = uniqueSuffix();
#ifdef _WIN32
    endpoint_ = R"(\\.\pipe\zuvo_test_)" + suffix;
    stopEventName_ = "zuvo_test_stop_" + suffix;
#else
    endpoint_ = platform::pathToUtf8(temp_.path() / "run" / "service.sock");
#endif
    std::filesystem::create_directories(dataDir());
    // Started last, once the data folder exists; the constructor throws when the service never
    // answers.
    start();
}

#ifndef _WIN32
namespace {

void giveTree(const std::filesystem::path& root, std::uint32_t uid, std::uint32_t gid) {
    // lchown reassigns symbolic links themselves rather than what they point to.
    lchown(root.c_str(), uid, gid);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        lchown(entry.path().c_str(), uid, gid);
    }
}

} // namespace

ServiceProcess::ServiceProcess(const Environment& environment, Account account)
    : environment_(environment), account_(std::pair(account.uid, account.gid)),
      privateDir_(dataDir() / "private"), standIns_(temp_.path() / "stand-ins") {
    endpoint_ = platform::pathToUtf8(temp_.path() / "run" / "service.sock");
    std::filesystem::create_directories(dataDir());
    giveTree(temp_.path(), account.uid, account.gid);
    // 0755 lets the service's user walk through the temporary folder; 01770 gives the data folder
    // to owner and group, with the sticky bit so members delete only their own files.
    std::filesystem::permissions(temp_.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(dataDir(), std::filesystem::perms(01770));
    start();
}
#endif

void ServiceProcess::start() {
    platform::SpawnRequest spawn;
    spawn.executable = foregroundServicePath();
    // A test that crashes takes its service with it instead of leaving it on a shared machine.
    spawn.endsWithParent = true;
#ifndef _WIN32
    if (account_) {
        const auto [uid, gid] = *account_;
        // The service is run through setpriv: it takes the account's uid and gid, drops
        // supplementary groups, keeps only CAP_NET_ADMIN in the inheritable, ambient and bounding
        // sets and sets no_new_privs; the service's own path follows the "--".
        spawn.arguments = {"--reuid=" + std::to_string(uid),
                           "--regid=" + std::to_string(gid),
                           "--clear-groups",
                           "--inh-caps=-all,+net_admin",
                           "--ambient-caps=-all,+net_admin",
                           "--bounding-set=-all,+net_admin",
                           "--no-new-privs",
                           "--",
                           spawn.executable};
        spawn.executable = "/usr/bin/setpriv";
    }
#endif
    spawn.outputFile = platform::pathToUtf8(outputFile());
    spawn.environment = {
        {"ZUVO_VPN_PIPE", endpoint_},
        {"ZUVO_VPN_DATA_DIR", platform::pathToUtf8(dataDir())},
        {"ZUVO_VPN_PRIVATE_DIR", platform::pathToUtf8(privateDir_)},
        {"ZUVO_VPN_ENGINE_PATH", engineStandInPath()},
        {"ZUVO_VPN_ROUTE_HELPER_PATH", routeHelperStandInPath()},
        {"ZUVO_VPN_SERVICE_LOG", platform::pathToUtf8(logFile())},
        {"ZUVO_VPN_STOP_EVENT", stopEventName_},
        // Windows: the test program is the client the service admits.
        {"ZUVO_VPN_CLIENT_IMAGE", platform::modulePath()},
        {"ZUVO_STANDIN_DIR", platform::pathToUtf8(standIns_.folder())},
    };
    // Each of the test's variables removes any entry with the same key and is appended, so an
    // empty value reaches the service as an empty variable instead of the default.
    for (const auto& [key, value] : environment_) {
        std::erase_if(spawn.environment, [&](const auto& entry) { return entry.first == key; });
        spawn.environment.emplace_back(key, value);
    }

    platform::SpawnFailure failure;
    process_ = platform::Process::spawn(spawn, &failure);
    // Cleared so running and stop look at the new process after a restart.
    exitCode_.reset();
    if (!process_) {
        throw std::runtime_error("cannot start " + spawn.executable + ", error " +
                                 std::to_string(failure.errorCode));
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    // Polls every 20 ms; when the process has ended or 60 seconds have passed, it is stopped and
    // the error carries its exit code and output.
    while (!request("status")) {
        if (!running() || std::chrono::steady_clock::now() > deadline) {
            const auto code = stop();
            throw std::runtime_error("the service did not come up (exit code " +
                                     std::to_string(code) + "): " + output());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServiceProcess::~ServiceProcess() {
    stop();
}

platform::ipc::ExchangeResult ServiceProcess::exchangeBytes(std::string_view bytes) {
    using platform::ipc::ExchangeResult;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    for (;;) {
        auto result = platform::ipc::exchange(endpoint_, bytes);
        // Only a connect failure meaning no pipe instance or a busy one is retried, every 2 ms,
        // while the process runs and 60 seconds remain; any other result returns at once.
        const bool noInstance = result.stage == ExchangeResult::Stage::Connect &&
                                (result.errorCode == platform::ipc::kErrorFileNotFound ||
                                 result.errorCode == platform::ipc::kErrorPipeBusy);
        if (!noInstance || !running() || std::chrono::steady_clock::now() > deadline) {
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::optional<std::string> ServiceProcess::request(std::string_view text) {
    const auto result = exchangeBytes(platform::encodeWireMessage(platform::utf8ToUtf16(text)));
    if (result.stage != platform::ipc::ExchangeResult::Stage::Answered) {
        return std::nullopt;
    }
    return platform::utf16ToUtf8(platform::decodeWireMessage(result.answerBytes));
}

std::string ServiceProcess::serviceLog() const {
    return readWholeFile(logFile());
}

bool ServiceProcess::logged(std::string_view line) const {
    // Log lines end with "] " plus the text plus the line end, so logged("Service stop
    // requested.") matches only a whole line with that text after its time stamp.
    return serviceLog().find("] " + std::string(line) + kTextLineEnd) != std::string::npos;
}

std::string ServiceProcess::output() const {
    return readWholeFile(outputFile());
}

bool ServiceProcess::running() {
    if (exitCode_) {
        return false;
    }
    const auto query = process_->exitCode();
    // A failed exit-code query counts as not running.
    return query.ok && query.code == platform::kStillActive;
}

void ServiceProcess::sendStopControl() {
#ifdef _WIN32
    const auto name = platform::utf8ToUtf16(stopEventName_);
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, reinterpret_cast<LPCWSTR>(name.c_str()));
    // When no event by that name exists, nothing is signaled.
    if (event != nullptr) {
        SetEvent(event);
        CloseHandle(event);
    }
#else
    ::kill(static_cast<pid_t>(process_->id()), SIGTERM);
#endif
}

bool ServiceProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (exitCode_) {
        return true;
    }
    if (!process_->waitForExit(timeout)) {
        return false;
    }
    // Recorded once, so later calls return without touching the process.
    exitCode_ = process_->exitCode().code;
    return true;
}

void ServiceProcess::killHard() {
    if (!exitCode_) {
        process_->kill();
        exitCode_ = process_->exitCode().code;
    }
}

std::uint32_t ServiceProcess::stop() {
    if (!exitCode_) {
        sendStopControl();
        if (!waitForExit(kStopLimit)) {
            // After a minute without exiting, the process is killed and its code recorded as
            // killHard does.
            process_->kill();
            exitCode_ = process_->exitCode().code;
        }
    }
    // Repeated calls return the code stored by the first.
    return *exitCode_;
}

} // namespace zuvo::test_support
