#include "tests/support/unit_file.h"

#include "tests/support/service_process.h"

#include <sstream>

namespace zuvo::test_support {

std::map<std::string, std::string> readUnitSettings(const std::filesystem::path& file) {
    std::map<std::string, std::string> settings;
    std::istringstream text(readWholeFile(file));
    for (std::string line; std::getline(text, line);) {
        const auto equals = line.find('=');
        // Section headers have no '=' and are skipped, and the key ends at the first '=', so
        // "ExecStart=/bin/x --a=b" keeps "/bin/x --a=b" as its value.
        if (!line.empty() && line.front() != '#' && equals != std::string::npos) {
            settings[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return settings;
}

} // namespace zuvo::test_support
