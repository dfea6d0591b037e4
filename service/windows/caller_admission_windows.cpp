#include "service/caller_admission.h"

namespace zuvo::service {

namespace {

// The pipe does not report its client yet; until it does, every client is let in, as before.
class AnyCallerAdmission final : public CallerAdmission {
public:
    bool admits(const platform::Caller&) const override { return true; }
};

} // namespace

std::unique_ptr<CallerAdmission> systemCallerAdmission() {
    return std::make_unique<AnyCallerAdmission>();
}

} // namespace zuvo::service
