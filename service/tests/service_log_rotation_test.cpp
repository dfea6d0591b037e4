// The service log stays bounded however long the service runs, and is never written through
// a link.
#include "platform/log_file.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>

namespace zuvo::service {
namespace {

using test_support::ServiceProcess;

// Each log file's size limit in bytes, handed to the service as text.
constexpr std::uintmax_t kLimit = 4096;

TEST(ServiceLogRotation, KeepsTheNewestLinesInTwoBoundedFiles) {
    // 300 requests write far more log than 4096 bytes, so rotation has to happen many times.
    ServiceProcess service({{"ZUVO_VPN_SERVICE_LOG_LIMIT", std::to_string(kLimit)}});
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(service.request("status " + std::to_string(i)));
    }
    // olderLogFile gives the path of the rotated copy beside the current log.
    const auto older = platform::olderLogFile(service.logFile());
    EXPECT_LE(std::filesystem::file_size(service.logFile()), kLimit);
    EXPECT_LE(std::filesystem::file_size(older), kLimit);
    // The older file holds more than half the limit, so it was not rotated while still small.
    EXPECT_GT(std::filesystem::file_size(older), kLimit / 2);
    // The newest command is still in the log after all the rotations.
    EXPECT_TRUE(service.logged("Received command: status 299")) << service.serviceLog();
    // Only two files are kept: no second rotated copy exists.
    EXPECT_FALSE(std::filesystem::exists(service.root() / "service.log.2"));
}

#ifndef _WIN32
TEST(ServiceLogRotation, ALinkInPlaceOfTheLogIsNotFollowed) {
    ServiceProcess service;
    const auto outside = service.root() / "outside.txt";
    test_support::writeWholeFile(outside, "keep");
    std::filesystem::remove(service.logFile());
    // The log is replaced by a link to a file outside it.
    std::filesystem::create_symlink(outside, service.logFile());
    ASSERT_TRUE(service.request("status"));
    // The request was logged, yet the link's target still reads "keep".
    EXPECT_EQ(test_support::readWholeFile(outside), "keep");
}
#endif

} // namespace
} // namespace zuvo::service
