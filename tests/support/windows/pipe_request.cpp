/*
 * Spawns a program with its output sent to a file, waits for it, and returns that file's text or a
 * short failure message.
 */
#include "tests/support/windows/pipe_request.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/support/service_process.h"

#include <chrono>

namespace zuvo::test_support {

std::string askThrough(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& outputFile) {
    platform::SpawnRequest spawn;
    spawn.executable = platform::pathToUtf8(program);
    spawn.arguments = arguments;
    spawn.outputFile = platform::pathToUtf8(outputFile);
    platform::SpawnFailure failure;
    auto process = platform::Process::spawn(spawn, &failure);
    if (!process) {
        return "not started, error " + std::to_string(failure.errorCode);
    }
    // It gives up on the service after 30 s itself; a Wine start may take a few more.
    if (!process->waitForExit(std::chrono::seconds(120))) {
        // Killed so an overdue run does not outlive the call; its output is not read.
        process->kill();
        return "did not end";
    }
    auto text = readWholeFile(outputFile);
    // Strips every trailing CR and LF, so "ok\r\n" becomes "ok".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

} // namespace zuvo::test_support
