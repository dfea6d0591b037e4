#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::platform {

// Named in log lines about a failed start.
#ifdef _WIN32
inline constexpr const char* kSpawnFunctionName = "CreateProcessW";
#else
inline constexpr const char* kSpawnFunctionName = "execve";
#endif

// Exit code reported while a process still runs (the Windows STILL_ACTIVE value).
inline constexpr std::uint32_t kStillActive = 259;

struct SpawnRequest {
    std::string executable;             // full path, UTF-8
    std::vector<std::string> arguments; // each reaches the child as exactly one argument
    std::string workingDirectory;       // empty: the caller's
    // Standard output and standard error appended to this file; empty: the caller's.
    std::string outputFile;
    // Added to (or replacing in) the caller's environment; the rest is inherited.
    std::vector<std::pair<std::string, std::string>> environment;
    // The child ends when this process ends, however it ends. Windows: it and whatever it
    // starts (one job object for all such children, closed by the system with the process).
    // POSIX: it is killed when the thread that started it ends (with its process, for a
    // caller's main thread), also when that happens while it is still being started.
    bool endsWithParent = false;
    // Windows: the child runs with this process's token less every privilege but the one to
    // pass through folders; its groups stay as they are.
    bool withoutPrivileges = false;
};

struct SpawnFailure {
    enum class Stage { OpenOutput, Create };
    Stage stage = Stage::Create;
    std::uint32_t errorCode = 0; // system error code
};

struct ExitCodeQuery {
    bool ok = false;        // the query itself succeeded
    std::uint32_t code = 0; // exit code (kStillActive while running) when ok, else the error
};

// A child process: no console window on Windows, its own process group on POSIX (so a
// terminal's Ctrl+C reaches only the parent, which stops its children in order). A death by
// signal N reads as exit code 128 + N. On Windows a child gets no handle of this process but its
// output file (an explicit handle list; its standard input is the null device).
class Process {
public:
    struct Impl;

    Process(Process&&) noexcept;
    Process& operator=(Process&&) noexcept;
    ~Process(); // releases the handles; never kills

    // nullopt when the process could not be started; `failure` then says why.
    static std::optional<Process> spawn(const SpawnRequest& request,
                                        SpawnFailure* failure = nullptr);

    std::uint32_t id() const;

    ExitCodeQuery exitCode();

    // True once the process has ended, false when `timeout` passed first.
    bool waitForExit(std::chrono::milliseconds timeout);

    // A stop the caller wants: asks the process to end and waits up to `grace`; a process
    // still running then is killed.
    void terminate(std::chrono::milliseconds grace);

    // A forced end, without any grace, for a process that overran its time; waits until it
    // has ended.
    void kill();

private:
    explicit Process(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace zuvo::platform
