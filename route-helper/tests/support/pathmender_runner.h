#pragma once

#include "platform/process.h"
#include "route-helper/tests/support/test_network.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::route_helper::testing {

// Runs the pathmender of this build inside a test network, with its run folder in a
// temporary folder and the system bus replaced (by `busAddress`, or by a socket that does
// not exist: the host's systemd-resolved is never touched).
class PathmenderRunner {
public:
    explicit PathmenderRunner(const TestNetwork& network, std::string busAddress = {});

    static std::string executablePath();

    const std::filesystem::path& runFolder() const { return runFolder_.path(); }
    std::filesystem::path stateFile() const { return runFolder() / "pathmender.state"; }
    void setEnvironment(const std::string& name, const std::string& value);

    // Runs to the end (killed after 90 s, longer than any run may take); the exit code.
    int run(const std::string& verb, const std::string& host);
    // Starts a run and returns at once.
    platform::Process launch(const std::string& verb, const std::string& host);

    // Everything the runs printed so far (for failure messages).
    std::string output() const;

private:
    const TestNetwork& network_;
    test_support::TempDir runFolder_;
    test_support::TempDir logFolder_;
    std::vector<std::pair<std::string, std::string>> environment_;
};

} // namespace zuvo::route_helper::testing
