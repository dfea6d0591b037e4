#pragma once

#include "service/caller_admission.h"

#include <filesystem>

namespace zuvo::service {

// Windows: only the installed client program may ask. Its folder, the service's, is one only
// administrators can write to, so a process running that file runs the product's own code.
class InstalledClientAdmission final : public CallerAdmission {
public:
    explicit InstalledClientAdmission(std::filesystem::path clientImage);

    // The caller's image (the name the system gave the process's file when it started, its
    // short names spelled out) must be the final path of `clientImage`, compared as Windows
    // compares names. The caller's name is not followed through links: a folder renamed and
    // replaced by a junction after the start would lead another program's name there.
    bool admits(const platform::Caller& caller) const override;

private:
    std::filesystem::path clientImage_;
};

} // namespace zuvo::service
