/*
 * Builds Windows security descriptors from SDDL text that names this process's account, and checks
 * whether a SID is one of the accounts those descriptors grant full access. processUser reads the
 * TOKEN_USER from the process token, and processUserSid turns its SID into string form. Both
 * descriptor builders return null when that string is empty, so no descriptor is ever built
 * without the account. isOwnerOnlyAccount accepts LocalSystem, the Administrators and that same
 * token user.
 */
#include "platform/windows/owner_only_security.h"

// sddl.h builds on the definitions of windows.h.
#include <sddl.h>
#include <string>

namespace zuvo::platform::windows {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// The TOKEN_USER of this process, or null.
std::unique_ptr<unsigned char[]> processUser() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return nullptr;
    }
    const std::unique_ptr<void, HandleCloser> token(rawToken);
    DWORD size = 0;
    // This first call only asks for the needed size and fails by design, so only size is checked.
    GetTokenInformation(rawToken, TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return nullptr;
    }
    auto buffer = std::make_unique<unsigned char[]>(size);
    if (!GetTokenInformation(rawToken, TokenUser, buffer.get(), size, &size)) {
        return nullptr;
    }
    return buffer;
}

std::wstring processUserSid() {
    const auto user = processUser();
    LPWSTR text = nullptr;
    if (!user ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid, &text)) {
        return {};
    }
    // Owns the LocalAlloc'd string so it is freed once the returned wstring has copied it.
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(text);
    return owned.get();
}

} // namespace

SecurityDescriptor ownerOnlyDescriptor(Inheritance inheritance) {
    const std::wstring user = processUserSid();
    if (user.empty()) {
        return nullptr;
    }
    // OI makes each entry inherited by files created inside and CI by subfolders; None leaves the
    // flags field empty.
    const std::wstring flags = inheritance == Inheritance::FilesAndFolders ? L"OICI" : L"";
    const std::wstring sddl = L"D:P(A;" + flags + L";FA;;;SY)(A;" + flags + L";FA;;;BA)(A;" +
                              flags + L";FA;;;" + user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return nullptr;
    }
    return SecurityDescriptor(descriptor);
}

SecurityDescriptor sharedDataDescriptor() {
    const std::wstring user = processUserSid();
    if (user.empty()) {
        return nullptr;
    }
    // 0x001200AB: list, add file, read attributes and extended attributes, traverse, read
    // control, synchronize; on the folder itself only, so nobody gets it on another's file.
    const std::wstring sddl = L"O:" + user +
                              L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;;0x001200AB;;;IU)"
                              L"(A;OIIO;FA;;;CO)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        return nullptr;
    }
    return SecurityDescriptor(descriptor);
}

bool isOwnerOnlyAccount(PSID sid) {
    if (sid == nullptr || !IsValidSid(sid)) {
        return false;
    }
    // LocalSystem and the Administrators are accepted without opening the token, matching SY and
    // BA in both descriptors.
    if (IsWellKnownSid(sid, WinLocalSystemSid) ||
        IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) {
        return true;
    }
    // The token is read on every call; if it cannot be read, the result is false.
    const auto user = processUser();
    return user && EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid);
}

} // namespace zuvo::platform::windows
