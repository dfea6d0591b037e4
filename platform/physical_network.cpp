/*
 * Turns the adapter query's text output into a PhysicalNetworkQuery: the output is trimmed of
 * surrounding whitespace, upper-cased, and searched for the two status words.
 */
#include "platform/physical_network.h"

#include <algorithm>
#include <cctype>

namespace zuvo::platform {

PhysicalNetworkQuery physicalNetworkAnswer(std::string output) {
    const auto notSpace = [](unsigned char c) {
        return !std::isspace(c);
    };
    output.erase(output.begin(), std::find_if(output.begin(), output.end(), notSpace));
    output.erase(std::find_if(output.rbegin(), output.rend(), notSpace).base(), output.end());
    std::transform(output.begin(), output.end(), output.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    // UP is tested first, so an answer holding both words counts as up; " up\n" gives status "UP".
    if (output.find("UP") != std::string::npos) {
        return {.answered = true, .up = true, .status = std::move(output), .failure = {}};
    }
    if (output.find("DOWN") != std::string::npos) {
        return {.answered = true, .up = false, .status = std::move(output), .failure = {}};
    }
    // The query always gives one of the two words; anything else says nothing about the
    // adapters.
    constexpr std::size_t kQuoted = 200;
    // The failure quotes at most the first 200 characters of the upper-cased output, and nothing
    // when it was empty or all whitespace.
    return PhysicalNetworkQuery::failed(
        "the adapter query gave no answer" +
        (output.empty() ? std::string() : ": " + output.substr(0, kQuoted)));
}

} // namespace zuvo::platform
