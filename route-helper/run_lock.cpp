/*
 * Lets only one helper run work at a time by holding an exclusive flock on a lock file in the run
 * folder, which runFolder takes from the environment when set. The constructor makes the folder if
 * needed, opens the lock file and tries a non-blocking lock, so a second run fails at once instead
 * of waiting. The lock lasts as long as fd_ stays open.
 */
#include "route-helper/run_lock.h"

#include "platform/paths.h"
#include "route-helper/helper_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace zuvo::route_helper {

std::filesystem::path runFolder() {
    return platform::environmentValue("ZUVO_VPN_RUN_DIR").value_or("/run/zuvo-vpn");
}

RunLock::RunLock(const std::filesystem::path& folder) {
    // A folder that already exists is fine; any other mkdir failure is a StateFile error.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        throw HelperError(ExitCode::StateFile,
                          "cannot create " + folder.string() + ": " + std::strerror(errno));
    }
    const auto file = folder / "pathmender.lock";
    // O_NOFOLLOW refuses a symbolic link at the lock path, and O_CLOEXEC keeps programs this run
    // executes from holding the descriptor.
    fd_.reset(open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd_) {
        throw HelperError(ExitCode::StateFile,
                          "cannot open " + file.string() + ": " + std::strerror(errno));
    }
    // LOCK_NB makes a lock held elsewhere fail with EWOULDBLOCK, which becomes Busy; any other
    // errno is a StateFile error.
    if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            throw HelperError(ExitCode::Busy, "another pathmender run is in progress");
        }
        throw HelperError(ExitCode::StateFile,
                          "cannot lock " + file.string() + ": " + std::strerror(errno));
    }
}

} // namespace zuvo::route_helper
