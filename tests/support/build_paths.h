#pragma once

#include <string>

// Executables of this build, as paths the running test can start (on Windows builds run
// under Wine, the build machine's paths are reached through drive Z:).
namespace zuvo::test_support {

std::string serviceExecutablePath();
// The service as a foreground process that ServiceProcess can stop: the daemon itself on
// POSIX, a test host around the same runtime on Windows.
std::string foregroundServicePath();
std::string engineStandInPath();
std::string routeHelperStandInPath();
#ifdef _WIN32
// zuvo_pipe_request: sends one request and prints the answer (tests/support/windows).
std::string pipeRequestPath();
#endif

} // namespace zuvo::test_support
