#pragma once

#include "platform/ipc.h"
#include "platform/process.h"
#include "tests/support/stand_in_control.h"
#include "tests/support/temp_dir.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zuvo::test_support {

// The real ZuvoVPNService of this build, running in the foreground on a private endpoint
// with the stand-in engine and route helper and everything it writes in a temporary folder:
//   <temp>/data        data folder (put configurations here)
//   <temp>/private     the service's private folder (the engine's copy and its logs)
//   <temp>/stand-ins   stand-in control files and call records
//   <temp>/service.log the service log (on)
//   <temp>/output.log  the service's own standard output and error
// On Windows the test program is the client the service admits (ZUVO_VPN_CLIENT_IMAGE).
// The constructor returns once the endpoint answers `status`; the destructor stops the
// service with the platform's stop control. On POSIX the service also ends with the thread
// that started it (so start it on the test's main thread), except one running as its own
// Account, whose change of user clears that.
class ServiceProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // `environment` adds to or replaces the variables above (an empty value turns a
    // setting off, e.g. {"ZUVO_VPN_SERVICE_LOG", ""}).
    explicit ServiceProcess(const Environment& environment = {});

#ifndef _WIN32
    // An account of its own to run the service as (POSIX, root only), as its unit does: that
    // user and group alone, with CAP_NET_ADMIN as its one capability (ambient, so its children
    // have it too) and no way to gain more. The temporary folder becomes the account's, the
    // data folder is the group's to write in (1770) and the private folder lies in it, as
    // installed.
    struct Account {
        std::uint32_t uid = 0;
        std::uint32_t gid = 0;
    };
    ServiceProcess(const Environment& environment, Account account);
#endif
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    const std::string& endpoint() const {
        return endpoint_;
    }
    const std::filesystem::path& root() const {
        return temp_.path();
    }
    std::filesystem::path dataDir() const {
        return temp_.path() / "data";
    }
    const std::filesystem::path& privateDir() const {
        return privateDir_;
    }
    // The service's copy of a configuration, the one file the engine is started on.
    std::filesystem::path engineConfigFile() const {
        return privateDir() / "xray_config.json";
    }
    std::filesystem::path logFile() const {
        return temp_.path() / "service.log";
    }
    std::filesystem::path outputFile() const {
        return temp_.path() / "output.log";
    }
    const StandInControl& standIns() const {
        return standIns_;
    }
    std::uint32_t processId() const {
        return process_->id();
    }

    // One exchange with the service: the request as UTF-8 text, the answer as UTF-8 text
    // without its terminating NUL; nullopt when no answer came. Both retry the connection
    // while the service runs but has no free endpoint (on Windows a pipe instance exists only
    // while the loop listens); use platform::ipc::exchange for a single attempt.
    std::optional<std::string> request(std::string_view text);
    platform::ipc::ExchangeResult exchangeBytes(std::string_view bytes);

    std::string serviceLog() const;
    // True when the service log holds a line with exactly this text (after its time stamp).
    bool logged(std::string_view line) const;
    std::string output() const;

    // Raises the stop control and waits for the process to end; returns its exit code.
    // Idempotent; a service that does not end within a minute is killed.
    std::uint32_t stop();
    bool running();

    // Ends the service at once, as a crash or a kill would, without a chance to clean up;
    // returns when it has ended.
    void killHard();
    // Starts the service again on the same folders and endpoint once it has ended; returns
    // once the endpoint answers `status`.
    void start();

    // Raises the stop control without waiting (for tests that stop while serving).
    void sendStopControl();
    // Waits for the process to end after sendStopControl; false on time-out.
    bool waitForExit(std::chrono::milliseconds timeout);

private:
    TempDir temp_;
    Environment environment_;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> account_; // uid, gid
    std::filesystem::path privateDir_;
    std::string endpoint_;
    std::string stopEventName_; // Windows: the named event the foreground service waits on
    StandInControl standIns_;
    std::optional<platform::Process> process_;
    std::optional<std::uint32_t> exitCode_;
};

// Line end of the service log and of the stand-ins' text output: CR LF on Windows.
#ifdef _WIN32
inline constexpr const char* kTextLineEnd = "\r\n";
#else
inline constexpr const char* kTextLineEnd = "\n";
#endif

// Reads a whole file; empty when it does not exist.
std::string readWholeFile(const std::filesystem::path& file);
void writeWholeFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace zuvo::test_support
