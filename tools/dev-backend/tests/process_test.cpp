/*
 * Starts the built dev-backend executable as a child with posix_spawn and reads what it prints on
 * standard output. The first test checks the order of the start-up lines, uses the main and probe
 * listeners, and checks that checkout return targets are limited to the given origins. It then
 * ends two runs on one database with SIGTERM and SIGINT; the second run shows that seeding twice
 * adds nothing. The second test checks that each bad command line prints nothing and exits with
 * status 2. BackendProcess owns the child and the read end of its output pipe; once stop or wait
 * has reaped the child, the destructor only closes the pipe.
 */
#include "test_backend.h"

#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The child is given the test's own environment through this.
extern char** environ;

namespace zuvo::devbackend::test {
namespace {

// The dev-backend executable as a child process whose standard output the test reads line by
// line; standard error goes to the test's own.
class BackendProcess {
public:
    explicit BackendProcess(std::vector<std::string> arguments) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the write end becomes standard output and the read end is closed, so only
        // the parent reads.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        // argv[0] is the executable's own path, placed ahead of the given options.
        arguments.insert(arguments.begin(), DEV_BACKEND_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int rc =
            posix_spawn(&pid_, DEV_BACKEND_EXECUTABLE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end so that reading reaches end of output once the child
        // exits. If it stayed open, readLine could only time out.
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
        if (rc != 0)
            throw std::runtime_error("cannot start dev-backend");
    }

    // Only a child not yet reaped by stop or wait is killed and reaped here.
    ~BackendProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // The next line of standard output, or an empty text when the output ends first. The wait is
    // generous: the process hashes passwords at start-up, and the machine may be busy.
    std::string readLine() {
        // buffer_ keeps any bytes read past the last newline for the next call.
        while (true) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd descriptor{output_, POLLIN, 0};
            // Waits up to 60,000 ms; a timeout or a poll error ends the line as empty.
            if (poll(&descriptor, 1, 60'000) <= 0)
                return {};
            char chunk[4096];
            const ssize_t count = read(output_, chunk, sizeof chunk);
            // A count of 0 means the child closed its output.
            if (count <= 0)
                return {};
            buffer_.append(chunk, static_cast<size_t>(count));
        }
    }

    // Sends the signal and returns the exit status (or -1 when the process did not exit normally).
    int stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Reset so the destructor does not signal a process that has already been reaped.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

std::string valueAfter(const std::string& line, const std::string& marker) {
    const size_t at = line.find(marker);
    return at == std::string::npos ? std::string() : line.substr(at + marker.size());
}

TEST(ProcessTest, PrintsItsUrlFirstServesBothListenersAndStopsOnSignals) {
    TemporaryDirectory directory;
    const std::string database = (directory.path() / "db.sqlite").string();
    {
        // Two return origins are given: one with capitals and a trailing slash, one in the
        // --option=value form.
        BackendProcess process({"--listen", "127.0.0.1:0", "--db", database, "--seed",
                                "--admin-email", "boss@zuvo.test", "--probe-listen", "127.0.0.1:0",
                                "--return-origin", "https://Shop.Zuvo.Example/",
                                "--return-origin=http://127.0.0.2:8080"});
        // The lines come in a fixed order: the main URL, then the probe, then the two passwords
        // and the access code.
        const std::string url = process.readLine();
        ASSERT_TRUE(url.starts_with("http://127.0.0.1:")) << url;
        const std::string probeUrl = valueAfter(process.readLine(), "probe: ");
        const std::string adminPassword =
            valueAfter(process.readLine(), "seed: administrator boss@zuvo.test password ");
        ASSERT_FALSE(adminPassword.empty()) << "a generated password is printed once";
        EXPECT_FALSE(valueAfter(process.readLine(), "seed: user user@zuvo.test password ").empty());
        EXPECT_EQ(valueAfter(process.readLine(), "seed: access code ").size(), 8u);

        EXPECT_NE(fetch(url, "GET", "/cdn-cgi/trace").text.find("ip=127.0.0.1\n"),
                  std::string::npos);
        EXPECT_EQ(fetch(probeUrl, "GET", "/").text, "127.0.0.1");
        const HttpAnswer login =
            fetch(url, "POST", "/api/login",
                  Json{{"email", "boss@zuvo.test"}, {"password", adminPassword}}.dump());
        EXPECT_EQ(login.status, 200) << login.text;
        const std::string token = login.body.value("accessToken", "");
        // The first target matches the first origin only if host letter case is ignored, and the
        // second matches the other origin. The third matches neither and must get 422.
        for (const char* target : {"https://shop.zuvo.example/thanks", "http://127.0.0.2:8080/",
                                   "http://evil.example/"}) {
            const HttpAnswer checkout = fetch(
                url, "POST", "/api/stripe/checkout",
                Json{{"price_id", "price_premium_yearly"}, {"success_url", target}}.dump(), token);
            EXPECT_EQ(checkout.status,
                      std::string(target).find("evil") == std::string::npos ? 200 : 422)
                << target << ": " << checkout.text;
        }
        EXPECT_EQ(process.stop(SIGTERM), 0);
    }
    {
        // This run uses the same database file as the first, and its seed line reports the data
        // left as it is.
        BackendProcess process(
            {"--listen", "127.0.0.1:0", "--db", database, "--seed", "--token-minutes", "5"});
        const std::string url = process.readLine();
        ASSERT_TRUE(url.starts_with("http://")) << url;
        EXPECT_NE(process.readLine().find("left as it is"), std::string::npos);
        EXPECT_EQ(fetch(url, "GET", "/api/vpn/servers").body["servers"].size(), 7u)
            << "a second seed adds nothing";
        EXPECT_EQ(process.stop(SIGINT), 0);
    }
}

TEST(ProcessTest, RefusesABadCommandLine) {
    // The cases are: no --listen, an address without a port, an admin email without --seed, zero
    // token minutes, an unknown option, a non-HTTP origin, an origin with a path, and an origin
    // with user info.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--db", "x.sqlite"},
          std::vector<std::string>{"--listen", "127.0.0.1", "--db", "x"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--admin-email",
                                   "a@zuvo.test"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--seed",
                                   "--token-minutes", "0"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--frobnicate"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--return-origin",
                                   "ftp://shop.zuvo.example"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--return-origin",
                                   "https://shop.zuvo.example/thanks"},
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "x", "--return-origin",
                                   "https://user@shop.zuvo.example"}}) {
        BackendProcess process(arguments);
        EXPECT_EQ(process.readLine(), "") << "nothing on standard output";
        // Each process must exit on its own with status 2, so wait is used rather than a signal.
        EXPECT_EQ(process.wait(), 2);
    }
}

} // namespace
} // namespace zuvo::devbackend::test
