#include "service/windows/installed_client_admission.h"

#include "platform/paths.h"
#include "platform/windows/final_path.h"

#include <windows.h>
#include <vector>

namespace zuvo::service {

namespace {

// The path with every 8.3 short name replaced by the long one; unchanged when that fails.
std::wstring longPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(path.size() + 1);
    for (;;) {
        const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), DWORD(buffer.size()));
        if (length == 0) {
            return path;
        }
        if (length < buffer.size()) {
            return std::wstring(buffer.data(), length);
        }
        buffer.resize(length);
    }
}

} // namespace

InstalledClientAdmission::InstalledClientAdmission(std::filesystem::path clientImage)
    : clientImage_(std::move(clientImage)) {}

bool InstalledClientAdmission::admits(const platform::Caller& caller) const {
    if (!caller.known() || caller.image.empty()) {
        return false;
    }
    // Looked up at every request: the client may be installed or updated after the start.
    const auto installed = platform::windows::finalPathOfExisting(clientImage_.wstring());
    return installed && platform::windows::samePathText(
                            longPath(platform::pathFromUtf8(caller.image).wstring()), *installed);
}

std::unique_ptr<CallerAdmission> systemCallerAdmission() {
    return std::make_unique<InstalledClientAdmission>(
        platform::pathFromUtf8(platform::moduleDirectory()) / L"zuvo_vpn.exe");
}

} // namespace zuvo::service
