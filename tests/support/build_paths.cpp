/*
 * Returns this build's executable paths, given by the ZUVO_TEST_* macros, in a form the running
 * test can start.
 */
#include "tests/support/build_paths.h"

namespace zuvo::test_support {

namespace {

std::string hostPath(std::string path) {
#ifdef _WIN32
    // On Windows only, a path starting with '/' gets every slash turned into a backslash and Z: in
    // front, so /b/svc becomes Z:\b\svc; other paths pass unchanged.
    if (!path.empty() && path.front() == '/') {
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        path.insert(0, "Z:");
    }
#endif
    return path;
}

} // namespace

std::string serviceExecutablePath() {
    return hostPath(ZUVO_TEST_SERVICE_PATH);
}

std::string foregroundServicePath() {
#ifdef _WIN32
    return hostPath(ZUVO_TEST_FOREGROUND_SERVICE_PATH);
#else
    return serviceExecutablePath();
#endif
}

std::string engineStandInPath() {
    return hostPath(ZUVO_TEST_ENGINE_STAND_IN_PATH);
}

std::string routeHelperStandInPath() {
    return hostPath(ZUVO_TEST_ROUTE_HELPER_STAND_IN_PATH);
}

#ifdef _WIN32
std::string pipeRequestPath() {
    return hostPath(ZUVO_TEST_PIPE_REQUEST_PATH);
}
#endif

} // namespace zuvo::test_support
