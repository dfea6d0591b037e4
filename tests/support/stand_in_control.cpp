#include "tests/support/stand_in_control.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace zuvo::test_support {

StandInControl::StandInControl(std::filesystem::path folder) : folder_(std::move(folder))
{
    std::filesystem::create_directories(folder_);
}

std::filesystem::path StandInControl::file(StandIn standIn, const char* extension) const
{
    return folder_ / (std::string(standIn == StandIn::Engine ? "xray" : "pathmender") + extension);
}

void StandInControl::set(StandIn standIn, const Settings& settings) const
{
    std::ofstream out(file(standIn, ".control"), std::ios::binary | std::ios::trunc);
    for (const auto& [key, value] : settings) {
        out << key << '=' << value << '\n';
    }
}

void StandInControl::clear(StandIn standIn) const
{
    std::error_code ignored;
    std::filesystem::remove(file(standIn, ".control"), ignored);
}

std::vector<std::vector<std::string>> StandInControl::calls(StandIn standIn) const
{
    std::vector<std::vector<std::string>> calls;
    std::ifstream in(file(standIn, ".calls"), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        calls.push_back(nlohmann::json::parse(line).get<std::vector<std::string>>());
    }
    return calls;
}

} // namespace zuvo::test_support
