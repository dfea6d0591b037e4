#include "platform/windows/pipe_caller.h"

#include "platform/utf.h"
#include "platform/windows/owner_only_security.h"

// sddl.h builds on the definitions of windows.h.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sddl.h>
#include <vector>

namespace zuvo::platform::windows {

namespace {

// The longest path Windows has.
constexpr std::size_t kImageLimit = 32768;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

std::string utf8(const wchar_t* text, std::size_t length) {
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// The token the client opened the pipe with (at the identification level it asked for).
OwnedHandle clientToken(HANDLE pipe) {
    if (!ImpersonateNamedPipeClient(pipe)) {
        return nullptr;
    }
    HANDLE token = nullptr;
    const BOOL opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token);
    // The service's thread must never go on acting as its client.
    if (!RevertToSelf()) {
        std::abort();
    }
    return OwnedHandle(opened ? token : nullptr);
}

std::string userSid(HANDLE token, bool* localSystem) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    *localSystem = IsWellKnownSid(sid, WinLocalSystemSid) != FALSE;
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return {};
    }
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(text);
    return utf8(text, wcslen(text));
}

// The logon session's id (its LUID in hex, high part first); empty when it cannot be read.
std::string logonSession(HANDLE token) {
    TOKEN_STATISTICS statistics{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenStatistics, &statistics, sizeof statistics, &size)) {
        return {};
    }
    char text[24];
    std::snprintf(text, sizeof text, "%lx:%08lx",
                  static_cast<unsigned long>(statistics.AuthenticationId.HighPart),
                  static_cast<unsigned long>(statistics.AuthenticationId.LowPart));
    return text;
}

// A token where Administrators is only a deny entry (a user's token under UAC) is no member.
bool isAdministrators(HANDLE token) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    BOOL member = FALSE;
    return CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size) &&
           CheckTokenMembership(token, sid, &member) && member;
}

std::string processImage(DWORD processId, const FILETIME& connectedAt) {
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) {
        return {};
    }
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user) ||
        CompareFileTime(&created, &connectedAt) > 0) {
        return {};
    }
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = DWORD(buffer.size());
        if (QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &length)) {
            return utf8(buffer.data(), length);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || buffer.size() >= kImageLimit) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

Caller pipeCaller(HANDLE pipe, const FILETIME& connectedAt) {
    Caller caller;
    const OwnedHandle token = clientToken(pipe);
    if (!token) {
        return caller;
    }
    bool localSystem = false;
    caller.account = userSid(token.get(), &localSystem);
    caller.logonSession = logonSession(token.get());
    if (caller.logonSession.empty()) {
        caller.account.clear(); // half known is unknown
        return caller;
    }
    caller.administrator = localSystem || isAdministrators(token.get());
    ULONG processId = 0;
    if (GetNamedPipeClientProcessId(pipe, &processId)) {
        caller.processId = processId;
        caller.image = processImage(processId, connectedAt);
    }
    return caller;
}

} // namespace zuvo::platform::windows
