#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zuvo::platform {

namespace {

std::uint32_t statusToExitCode(int status) {
    if (WIFEXITED(status)) {
        return static_cast<std::uint32_t>(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return 128U + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    return 1;
}

std::vector<std::string> mergedEnvironment(const SpawnRequest& request) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto name = text.substr(0, text.find('='));
        bool overridden = false;
        for (const auto& [key, value] : request.environment) {
            overridden = overridden || key == name;
        }
        if (!overridden) {
            entries.emplace_back(text);
        }
    }
    for (const auto& [key, value] : request.environment) {
        entries.push_back(key + "=" + value);
    }
    return entries;
}

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        // The parent may block or ignore signals (the service blocks SIGTERM for sigwait);
        // the child starts with a clean slate in a process group of its own.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) {
            sigaddset(&defaults, signal);
        }
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                   POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// Opens the child's output file for appending, creating it when missing. A link, FIFO or
// anything else but a regular file at the path is refused (errno set): the folder may be
// writable by others, and the service must not write elsewhere through it.
int openOutputFile(const std::string& path) {
    const int fd = open(path.c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0640);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

struct Process::Impl {
    pid_t pid = -1;
    int pidfd = -1; // lets waits sleep in poll; -1 on kernels without pidfd_open
    bool reaped = false;
    std::uint32_t exitCode = 0;
    int waitError = 0; // errno of the last failed waitpid

    ~Impl() {
        if (pidfd >= 0) {
            close(pidfd);
        }
        if (!reaped) {
            reap(WNOHANG);
        }
    }

    // True once the process has been reaped (now or before).
    bool reap(int options) {
        if (reaped) {
            return true;
        }
        int status = 0;
        pid_t result;
        do {
            result = waitpid(pid, &status, options);
        } while (result < 0 && errno == EINTR);
        if (result == pid) {
            reaped = true;
            exitCode = statusToExitCode(status);
        }
        waitError = result < 0 ? errno : 0;
        return reaped;
    }
};

Process::Process(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

std::optional<Process> Process::spawn(const SpawnRequest& request, SpawnFailure* failure) {
    auto fail = [failure](SpawnFailure::Stage stage, int error) {
        if (failure != nullptr) {
            *failure = {stage, static_cast<std::uint32_t>(error)};
        }
        return std::nullopt;
    };

    FileActions actions;
    int output = -1;
    if (!request.outputFile.empty()) {
        output = openOutputFile(request.outputFile);
        if (output < 0) {
            return fail(SpawnFailure::Stage::OpenOutput, errno);
        }
        posix_spawn_file_actions_adddup2(actions.get(), output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(actions.get(), output, STDERR_FILENO);
    }
    if (!request.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.executable.c_str()));
    for (const auto& argument : request.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    const auto environment = mergedEnvironment(request);
    std::vector<char*> envp;
    for (const auto& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    SpawnAttributes attributes;
    pid_t pid = -1;
    const int error = posix_spawn(&pid, request.executable.c_str(), actions.get(), attributes.get(),
                                  argv.data(), envp.data());
    if (output >= 0) {
        close(output);
    }
    if (error != 0) {
        return fail(SpawnFailure::Stage::Create, error);
    }
    auto impl = std::make_unique<Impl>();
    impl->pid = pid;
#ifdef SYS_pidfd_open
    impl->pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    return Process(std::move(impl));
}

std::uint32_t Process::id() const {
    return static_cast<std::uint32_t>(impl_->pid);
}

ExitCodeQuery Process::exitCode() {
    if (impl_->reap(WNOHANG)) {
        return {true, impl_->exitCode};
    }
    if (impl_->waitError != 0) {
        return {false, static_cast<std::uint32_t>(impl_->waitError)};
    }
    return {true, kStillActive};
}

bool Process::waitForExit(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    while (!impl_->reap(WNOHANG)) {
        if (impl_->waitError != 0) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (impl_->pidfd >= 0) {
            pollfd entry{impl_->pidfd, POLLIN, 0};
            poll(&entry, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
        }
    }
    return true;
}

void Process::terminate(std::chrono::milliseconds grace) {
    if (impl_->reap(WNOHANG)) {
        return;
    }
    ::kill(impl_->pid, SIGTERM);
    if (!waitForExit(grace)) {
        kill();
    }
}

void Process::kill() {
    if (impl_->reap(WNOHANG)) {
        return;
    }
    ::kill(impl_->pid, SIGKILL);
    impl_->reap(0);
}

} // namespace zuvo::platform
