#pragma once

#include <string>

// Executables of this build, as paths the running test can start (on Windows builds run
// under Wine, the build machine's paths are reached through drive Z:).
namespace zuvo::test_support {

std::string serviceExecutablePath();
std::string engineStandInPath();
std::string routeHelperStandInPath();

} // namespace zuvo::test_support
