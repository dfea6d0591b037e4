/*
 * Creates a uniquely named folder under the system temporary folder and deletes it with its
 * contents on destruction.
 */
#include "tests/support/temp_dir.h"

#include "platform/paths.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define zuvo_getpid _getpid
#else
#include <unistd.h>
#define zuvo_getpid getpid
#endif

namespace zuvo::test_support {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id, a counter shared by every TempDir in the process and a random number
        // below 100000 keep names apart, e.g. zuvo-test-4242-0-31337.
        const auto name = "zuvo-test-" + std::to_string(zuvo_getpid()) + "-" +
                          std::to_string(counter++) + "-" + std::to_string(random() % 100000);
        std::error_code error;
        // Returns false when the name already exists, so a collision moves on to the next attempt;
        // after 100 the constructor throws.
        if (std::filesystem::create_directory(base / name, error)) {
            path_ = base / name;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder under " + base.string());
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::utf8() const {
    return platform::pathToUtf8(path_);
}

} // namespace zuvo::test_support
