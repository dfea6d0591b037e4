/*
 * Drives the StandIn programs through files in one folder. set writes a key=value control file for
 * each StandIn, and the readers parse the JSON lines that the programs append to their .calls,
 * .pids and .configs files. Every read opens the file afresh, so later calls also see runs
 * recorded in between; processIds with a run count polls until enough runs appear.
 */
#include "tests/support/stand_in_control.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <thread>

namespace zuvo::test_support {

StandInControl::StandInControl(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
}

std::filesystem::path StandInControl::file(StandIn standIn, const char* extension) const {
    // StandIn::Engine gives the base name "xray" and any other value "pathmender"; for example,
    // RouteHelper with ".pids" gives folder/pathmender.pids.
    return folder_ / (std::string(standIn == StandIn::Engine ? "xray" : "pathmender") + extension);
}

void StandInControl::set(StandIn standIn, const Settings& settings) const {
    // Truncates first, so keys from an earlier set do not survive; an empty Settings leaves an
    // empty file.
    std::ofstream out(file(standIn, ".control"), std::ios::binary | std::ios::trunc);
    for (const auto& [key, value] : settings) {
        out << key << '=' << value << '\n';
    }
}

void StandInControl::clear(StandIn standIn) const {
    std::error_code ignored;
    // A control file that is not there is not an error.
    std::filesystem::remove(file(standIn, ".control"), ignored);
}

std::vector<nlohmann::json> StandInControl::records(StandIn standIn, const char* extension) const {
    std::vector<nlohmann::json> records;
    // A missing file leaves the stream failed, the text empty and the result empty.
    std::ifstream in(file(standIn, extension), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only whole lines: a stand-in may be writing the last one right now.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        // Each complete line must hold one JSON value; a malformed line makes parse throw, and the
        // exception reaches the caller.
        records.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    return records;
}

std::vector<std::vector<std::string>> StandInControl::calls(StandIn standIn) const {
    std::vector<std::vector<std::string>> calls;
    for (const auto& record : records(standIn, ".calls")) {
        calls.push_back(record.get<std::vector<std::string>>());
    }
    return calls;
}

std::vector<std::uint32_t> StandInControl::processIds(StandIn standIn) const {
    std::vector<std::uint32_t> ids;
    for (const auto& record : records(standIn, ".pids")) {
        ids.push_back(record.get<std::uint32_t>());
    }
    return ids;
}

std::vector<std::optional<std::string>> StandInControl::engineConfigurations() const {
    std::vector<std::optional<std::string>> configurations;
    for (const auto& record : records(StandIn::Engine, ".configs")) {
        // A JSON null becomes nullopt; any other record must be a string, or get throws.
        configurations.push_back(record.is_null() ? std::nullopt
                                                  : std::optional(record.get<std::string>()));
    }
    return configurations;
}

std::vector<std::uint32_t> StandInControl::processIds(StandIn standIn, std::size_t runs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    auto ids = processIds(standIn);
    // Rereads the whole file every 10 ms; after a minute it returns what it has, which may be
    // fewer than runs.
    while (ids.size() < runs && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ids = processIds(standIn);
    }
    return ids;
}

} // namespace zuvo::test_support
