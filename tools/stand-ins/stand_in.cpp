/*
 * Shared core of small test executables. Each one reads its arguments as UTF-8 and loads key=value
 * settings from <name>.control in a folder named by the environment. It also appends JSON records
 * of its calls, process ids and configurations to files in that folder. With no folder set,
 * nothing is read or written and every setting is absent, so the program runs on its defaults.
 */
#include "stand_in.h"

#include "platform/paths.h"
#include "platform/utf.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace zuvo::standin {

namespace {

std::filesystem::path controlFolder() {
    // ZUVO_STANDIN_DIR takes precedence over ZUVO_VPN_DATA_DIR. The empty path returned otherwise
    // turns off both the control file and all records.
    if (auto folder = platform::environmentValue("ZUVO_STANDIN_DIR")) {
        return platform::pathFromUtf8(*folder);
    }
    if (auto folder = platform::environmentValue("ZUVO_VPN_DATA_DIR")) {
        return platform::pathFromUtf8(*folder);
    }
    return {};
}

// The exact argument vector, parsed on Windows by the system's own command-line rules.
std::vector<std::string> readArguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    std::vector<std::string> arguments;
#ifdef _WIN32
    int count = 0;
    // CommandLineToArgvW rereads the whole command line as UTF-16, so arguments outside the local
    // code page survive. Index 0, the program, is skipped just as on other systems.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(platform::utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
#endif
    return arguments;
}

std::map<std::string, std::string> readSettings(const std::filesystem::path& file) {
    std::map<std::string, std::string> settings;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto equals = line.find('=');
        // Blank lines, lines starting with # and lines without = are skipped. Only the first =
        // splits, so a value may contain =; "start.exit=2" gives key "start.exit" and value "2". A
        // repeated key keeps its last value.
        if (line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

} // namespace

StandIn::StandIn(std::string name, int argc, char** argv)
    : name_(std::move(name)), folder_(controlFolder()), arguments_(readArguments(argc, argv)) {
    if (!folder_.empty()) {
        settings_ = readSettings(folder_ / (name_ + ".control"));
    }
}

std::optional<std::string> StandIn::setting(const std::string& key,
                                            const std::string& scope) const {
    // With scope "start" and key "exit", "start.exit" is tried first and then plain "exit".
    if (!scope.empty()) {
        if (auto found = settings_.find(scope + "." + key); found != settings_.end()) {
            return found->second;
        }
    }
    if (auto found = settings_.find(key); found != settings_.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::optional<int> StandIn::numberSetting(const std::string& key, const std::string& scope) const {
    const auto text = setting(key, scope);
    if (!text) {
        return std::nullopt;
    }
    // Text that does not start with a number makes stoll throw, which becomes nullopt; text after
    // the digits is ignored.
    try {
        // Wide enough for Windows status codes such as 3221225477, which wrap into int.
        return static_cast<int>(static_cast<std::uint32_t>(std::stoll(*text)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void StandIn::appendRecord(const char* extension, const nlohmann::json& record) const {
    if (folder_.empty()) {
        return;
    }
    // Invalid UTF-8 in an argument is replaced instead of throwing, so recording cannot end the
    // run. An indent of -1 keeps each record on one line.
    const auto line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ofstream out(folder_ / (name_ + extension), std::ios::binary | std::ios::app);
    out << line << '\n';
}

void StandIn::recordCall() const {
    appendRecord(".calls", nlohmann::json(arguments_));
#ifdef _WIN32
    appendRecord(".pids", nlohmann::json(GetCurrentProcessId()));
#else
    appendRecord(".pids", nlohmann::json(getpid()));
#endif
}

void StandIn::recordConfiguration(const std::optional<std::string>& text) const {
    appendRecord(".configs", text ? nlohmann::json(*text) : nlohmann::json());
}

void sleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void waitUntilTerminated() {
    // The loop only guards against early wake-ups; the process ends when a signal terminates it.
    for (;;) {
#ifdef _WIN32
        Sleep(INFINITE);
#else
        pause();
#endif
    }
}

} // namespace zuvo::standin
