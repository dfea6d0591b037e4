/*
 * Runs a program without a shell and captures its combined output: runCommand spawns it with
 * standard output and error on one pipe and standard input from /dev/null, reads until the pipe
 * closes or the time limit passes, then reaps the child and turns its wait status into an exit
 * code. runChecked wraps it and turns any nonzero exit into an exception carrying the command line
 * and output.
 */
#include "route-helper/tests/support/command.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zuvo::route_helper::testing {

CommandResult runCommand(const std::vector<std::string>& arguments,
                         std::chrono::milliseconds limit) {
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except the copies that dup2 places on
    // descriptors 1 and 2, which do not inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read would never see end of file after the child
    // exits.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{pipeFds[0], POLLIN, 0};
        // The remaining time is clamped at zero, so once the deadline has passed poll returns at
        // once with nothing ready and the child is killed.
        const int ready = poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A timeout and a poll error other than EINTR both kill the child.
        if (ready <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        // Zero means every writer has closed the pipe, normally because the child exited; a read
        // error also ends collection.
        if (got <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (signal 9) reports 137, matching the shell convention.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (killed) {
        result.output += "\n(killed: still running after the time limit)";
    }
    return result;
}

std::string runChecked(const std::vector<std::string>& arguments) {
    const auto result = runCommand(arguments);
    if (result.exitCode != 0) {
        std::string command;
        for (const auto& argument : arguments) {
            command += argument + " ";
        }
        throw std::runtime_error(command + "failed (" + std::to_string(result.exitCode) +
                                 "): " + result.output);
    }
    return result.output;
}

} // namespace zuvo::route_helper::testing
