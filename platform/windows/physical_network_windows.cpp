#include "platform/files.h"
#include "platform/paths.h"
#include "platform/physical_network.h"
#include "platform/process.h"

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

namespace zuvo::platform {
namespace {

constexpr const char* kAdapterScript =
    "$adapters = Get-NetAdapter -Physical -ErrorAction SilentlyContinue | Where-Object { "
    "$_.Status -eq 'Up' }; if ($adapters) { Write-Output 'UP' } else { Write-Output 'DOWN' }";

constexpr std::chrono::milliseconds kStopPoll{50};

// Windows PowerShell 5.1 sits in the same place on every Windows since 7; the system folder
// is taken from the environment like the rest of the system does.
std::filesystem::path powerShellPath() {
    std::filesystem::path systemRoot = L"C:\\Windows";
    if (auto value = environmentValue("SystemRoot")) {
        systemRoot = pathFromUtf8(*value);
    }
    return systemRoot / L"System32" / L"WindowsPowerShell" / L"v1.0" / L"powershell.exe";
}

// A file of this run only: the process layer hands a child's output over through a file.
std::filesystem::path outputFile() {
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return folder / ("zuvo-adapters-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(GetTickCount64()) + ".txt");
}

} // namespace

PhysicalNetworkQuery queryPhysicalNetwork(std::chrono::milliseconds limit, std::stop_token stop) {
    const std::filesystem::path executable = powerShellPath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(executable, error)) {
        return PhysicalNetworkQuery::failed(pathToUtf8(executable) + " not found");
    }
    const std::filesystem::path output = outputFile();
    SpawnRequest request;
    request.executable = pathToUtf8(executable);
    request.arguments = {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", kAdapterScript};
    request.outputFile = pathToUtf8(output);

    SpawnFailure spawnFailure;
    auto process = Process::spawn(request, &spawnFailure);
    if (!process) {
        std::filesystem::remove(output, error);
        return PhysicalNetworkQuery::failed(std::string(kSpawnFunctionName) + " failed. Error=" +
                                            std::to_string(spawnFailure.errorCode));
    }
    // Waited in slices so that a stop ends the wait at once.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    while (!ended && !stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ended = process->waitForExit(std::clamp(left, std::chrono::milliseconds(0), kStopPoll));
    }
    if (!ended) {
        process->kill();
        std::filesystem::remove(output, error);
        return PhysicalNetworkQuery::failed(
            stop.stop_requested() ? std::string("stopped")
                                  : "timed out after " + std::to_string(limit.count()) + " ms");
    }
    std::string text = readRegularFileTail(output, kPhysicalNetworkOutputLimit);
    std::filesystem::remove(output, error);
    return physicalNetworkAnswer(std::move(text));
}

} // namespace zuvo::platform
