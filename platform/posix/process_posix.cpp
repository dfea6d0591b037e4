#include "platform/posix/file_descriptor.h"
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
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

// Signals a child starts with the default action for, whatever the parent does with them: the
// service blocks its stop signals for sigwait and ignores SIGPIPE.
constexpr int kDefaultSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD};

// Everything the child needs, prepared before the fork: after it only async-signal-safe calls
// may be made, since other threads of the parent may hold locks.
struct ChildSetup {
    const char* executable;
    char* const* argv;
    char* const* envp;
    const char* workingDirectory; // null: the parent's
    int output;                   // -1: the parent's
    int report;                   // gets errno when the child cannot start the executable
    pid_t parent;                 // 0: the child does not end with its parent
};

[[noreturn]] void failChild(int report) {
    const int error = errno;
    [[maybe_unused]] const auto written = write(report, &error, sizeof error);
    _exit(127);
}

[[noreturn]] void runChild(const ChildSetup& setup) {
    for (const int signal : kDefaultSignals) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
    if (setup.parent != 0) {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
            failChild(setup.report);
        }
        // A parent that died before the line above sends no signal: it is gone already.
        if (getppid() != setup.parent) {
            _exit(127);
        }
    }
    // A process group of its own, so a terminal's Ctrl+C reaches only the parent.
    setpgid(0, 0);
    if (setup.output >= 0) {
        for (const int target : {STDOUT_FILENO, STDERR_FILENO}) {
            const bool copied = setup.output == target ? fcntl(target, F_SETFD, 0) == 0
                                                       : dup2(setup.output, target) == target;
            if (!copied) {
                failChild(setup.report);
            }
        }
    }
    if (setup.workingDirectory != nullptr && chdir(setup.workingDirectory) != 0) {
        failChild(setup.report);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(setup.executable, setup.argv, setup.envp);
    failChild(setup.report);
}

// The errno the child reported, or 0 once it has started the executable (the report's end
// closes on exec).
int childStartError(int report) {
    int error = 0;
    std::size_t filled = 0;
    while (filled < sizeof error) {
        const ssize_t got =
            read(report, reinterpret_cast<char*>(&error) + filled, sizeof error - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return 0;
        }
        filled += static_cast<std::size_t>(got);
    }
    return error;
}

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

    posix::FileDescriptor output;
    if (!request.outputFile.empty()) {
        output.reset(openOutputFile(request.outputFile));
        if (!output) {
            return fail(SpawnFailure::Stage::OpenOutput, errno);
        }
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

    int reportEnds[2];
    if (pipe2(reportEnds, O_CLOEXEC) != 0) {
        return fail(SpawnFailure::Stage::Create, errno);
    }
    posix::FileDescriptor reportRead(reportEnds[0]);
    posix::FileDescriptor reportWrite(reportEnds[1]);
    const ChildSetup setup{
        request.executable.c_str(),
        argv.data(),
        envp.data(),
        request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str(),
        output.get(),
        reportWrite.get(),
        request.endsWithParent ? getpid() : 0,
    };

    // No handler of the parent may run in the child before it has reset them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = fork();
    if (pid == 0) {
        runChild(setup);
    }
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    reportWrite.reset();
    output.reset();
    if (pid < 0) {
        return fail(SpawnFailure::Stage::Create, forkError);
    }
    auto impl = std::make_unique<Impl>();
    impl->pid = pid;
    if (const int error = childStartError(reportRead.get()); error != 0) {
        impl->reap(0);
        return fail(SpawnFailure::Stage::Create, error);
    }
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
