// Stand-in for the Xray engine: accepts "run -config <file>" and runs until terminated when
// the file is JSON with an outbound tagged "proxy"; otherwise prints a one-line reason to
// standard error and exits with 23, as the real engine does for an unusable configuration.
#include "platform/paths.h"
#include "stand_in.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#ifndef _WIN32
#include <sys/prctl.h>
#endif

namespace {

constexpr int kConfigRejected = 23;

// The text of the configuration file named by "run -config <file>"; nullopt when the
// arguments name none or it cannot be read.
std::optional<std::string> readConfiguration(const std::vector<std::string>& arguments) {
    if (arguments.size() < 3 || arguments[0] != "run" || arguments[1] != "-config") {
        return std::nullopt;
    }
    std::ifstream in(zuvo::platform::pathFromUtf8(arguments[2]), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty when the configuration is usable, else the reason it is not.
std::string checkConfiguration(const std::vector<std::string>& arguments,
                               const std::optional<std::string>& text) {
    if (arguments.size() < 3 || arguments[0] != "run" || arguments[1] != "-config") {
        return "usage: xray run -config <file>";
    }
    const std::string& file = arguments[2];
    if (!text) {
        return "failed to read config file: " + file;
    }
    const auto config = nlohmann::json::parse(*text, nullptr, false);
    if (config.is_discarded() || !config.is_object()) {
        return "failed to parse config file " + file + ": not a JSON object";
    }
    const auto outbounds = config.value("outbounds", nlohmann::json::array());
    if (outbounds.is_array()) {
        for (const auto& outbound : outbounds) {
            if (outbound.is_object() && outbound.value("tag", nlohmann::json()) == "proxy") {
                return {};
            }
        }
    }
    return "failed to build config " + file + ": no outbound tagged \"proxy\"";
}

// The error log the configuration names ("log": {"error": <file>}), if any.
std::optional<std::string> errorLogFile(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const auto config = nlohmann::json::parse(*text, nullptr, false);
    if (!config.is_object() || !config.contains("log") || !config["log"].is_object()) {
        return std::nullopt;
    }
    const auto file = config["log"].value("error", nlohmann::json());
    return file.is_string() ? std::optional<std::string>(file.get<std::string>()) : std::nullopt;
}

// With "exit_after_ms" or "exit_on_file": runs (and says so) for that long, or until the file
// exists, before the run ends as the other settings say.
void runUntilTold(const zuvo::standin::StandIn& standIn) {
    const auto delay = standIn.numberSetting("exit_after_ms");
    const auto file = standIn.setting("exit_on_file");
    if (!delay && !file) {
        return;
    }
    std::printf("Xray stand-in running\n");
    std::fflush(stdout);
    if (delay) {
        zuvo::standin::sleepMilliseconds(*delay);
    }
    while (file && !std::filesystem::exists(zuvo::platform::pathFromUtf8(*file))) {
        zuvo::standin::sleepMilliseconds(10);
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace zuvo::standin;
    const StandIn standIn("xray", argc, argv);
#ifndef _WIN32
    // An engine that escaped the signal its service's death sends (for the tests of what the
    // next service does with it).
    if (standIn.setting("outlive_parent") == "1") {
        prctl(PR_SET_PDEATHSIG, 0);
    }
#endif
    standIn.recordCall();
    // Read once, before any control applies: what the engine would have seen is recorded even
    // for a run that ends at once.
    const auto configuration = readConfiguration(standIn.arguments());
    standIn.recordConfiguration(configuration);

#ifndef _WIN32
    if (const auto signal = standIn.numberSetting("raise")) {
        runUntilTold(standIn);
        std::signal(*signal, SIG_DFL);
        std::raise(*signal);
    }
#endif
    if (const auto code = standIn.numberSetting("exit")) {
        runUntilTold(standIn);
        std::fprintf(stderr, "%s\n", standIn.setting("message").value_or("stand-in exit").c_str());
        return *code;
    }

    const std::string reason = checkConfiguration(standIn.arguments(), configuration);
    if (!reason.empty()) {
        std::fprintf(stderr, "Xray stand-in: %s\n", reason.c_str());
        return kConfigRejected;
    }
#ifndef _WIN32
    if (standIn.setting("ignore_sigterm") == "1") {
        std::signal(SIGTERM, SIG_IGN);
    }
#endif
    std::printf("Xray stand-in running with %s\n", standIn.arguments()[2].c_str());
    std::fflush(stdout);
    // As the engine appends what goes wrong while it runs to its own error log.
    if (const auto line = standIn.setting("error_log_line")) {
        if (const auto file = errorLogFile(configuration)) {
            std::ofstream(zuvo::platform::pathFromUtf8(*file), std::ios::binary | std::ios::app)
                << *line << '\n';
        }
    }
    waitUntilTerminated();
}
