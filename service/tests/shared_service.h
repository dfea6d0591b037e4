#pragma once

#include "tests/support/service_process.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuvo::service {

// A table of cases that share one service process: starting it once keeps the suite fast,
// and every case still talks to the real endpoint.
template <typename Case> class SharedServiceTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { process_ = std::make_unique<test_support::ServiceProcess>(); }
    static void TearDownTestSuite() { process_.reset(); }
    static test_support::ServiceProcess& service() { return *process_; }

private:
    static inline std::unique_ptr<test_support::ServiceProcess> process_;
};

} // namespace zuvo::service
