#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/utf.h"

#include <windows.h>
#include <cwctype>
#include <memory>
#include <vector>

namespace zuvo::platform {

namespace {

std::wstring wide(std::string_view text) {
    const auto units = utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return towupper(x) == towupper(y); });
}

// The caller's environment with the request's variables added or replaced, as the
// double-NUL-terminated block CreateProcessW takes.
std::wstring environmentBlock(const SpawnRequest& request) {
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry != nullptr && *entry != L'\0';
         entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Entries such as "=C:=C:\dir" begin with '='; their name runs to the second one.
        const auto name = text.substr(0, text.find(L'=', 1));
        bool overridden = false;
        for (const auto& [key, value] : request.environment) {
            overridden = overridden || sameName(name, wide(key));
        }
        if (!overridden) {
            block.append(text).push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(current);
    for (const auto& [key, value] : request.environment) {
        block.append(wide(key)).append(L"=").append(wide(value)).push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

UniqueHandle adopt(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct AttributeListDeleter {
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
        DeleteProcThreadAttributeList(list);
        HeapFree(GetProcessHeap(), 0, list);
    }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

// The attribute that names the only handles a child inherits; null for none (or on failure).
// The handles must stay open until the child has been created.
AttributeList handleListAttribute(std::vector<HANDLE>& handles) {
    if (handles.empty()) {
        return nullptr;
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* memory = static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(HeapAlloc(GetProcessHeap(), 0, size));
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!InitializeProcThreadAttributeList(memory, 1, 0, &size)) {
        HeapFree(GetProcessHeap(), 0, memory);
        return nullptr;
    }
    AttributeList list(memory);
    if (!UpdateProcThreadAttribute(list.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                   handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
        return nullptr;
    }
    return list;
}

// This process's primary token without its privileges (traversal is always kept).
UniqueHandle restrictedToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_ASSIGN_PRIMARY | TOKEN_QUERY,
                          &own)) {
        return nullptr;
    }
    const UniqueHandle ownToken(own);
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(own, DISABLE_MAX_PRIVILEGE, 0, nullptr, 0, nullptr, 0, nullptr,
                               &restricted)) {
        return nullptr;
    }
    return UniqueHandle(restricted);
}

// One job for the children that end with this process. Its only handle is never closed, so the
// system closes it when this process ends, and that ends every process in it.
HANDLE childJob() {
    static const HANDLE job = [] {
        HANDLE created = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (created != nullptr &&
            !SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits,
                                     sizeof limits)) {
            const DWORD error = GetLastError();
            CloseHandle(created);
            SetLastError(error);
            created = nullptr;
        }
        return created;
    }();
    return job;
}

} // namespace

struct Process::Impl {
    PROCESS_INFORMATION info{};

    ~Impl() {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
};

Process::Process(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

std::optional<Process> Process::spawn(const SpawnRequest& request, SpawnFailure* failure) {
    auto fail = [failure](SpawnFailure::Stage stage, DWORD error) {
        if (failure != nullptr) {
            *failure = {stage, error};
        }
        return std::nullopt;
    };

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;

    // Only these reach the child: inheriting everything inheritable would also hand it
    // whatever this process got from its own parent (a test runner's pipes, for one).
    UniqueHandle output;
    UniqueHandle input;
    std::vector<HANDLE> inherited;
    if (!request.outputFile.empty()) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        // A link or junction at the path is opened itself and refused: the folder may be
        // writable by others, and the service must not write elsewhere through it.
        output = adopt(CreateFileW(wide(request.outputFile).c_str(), FILE_APPEND_DATA,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!output) {
            return fail(SpawnFailure::Stage::OpenOutput, GetLastError());
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(output.get(), &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
            return fail(SpawnFailure::Stage::OpenOutput, ERROR_ACCESS_DENIED);
        }
        SetFilePointer(output.get(), 0, nullptr, FILE_END);
        input = adopt(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, OPEN_EXISTING, 0, nullptr));
        if (!input) {
            return fail(SpawnFailure::Stage::OpenOutput, GetLastError());
        }
        startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input.get();
        startup.StartupInfo.hStdOutput = output.get();
        startup.StartupInfo.hStdError = output.get();
        inherited = {input.get(), output.get()};
    }
    const auto attributes = handleListAttribute(inherited);
    if (!inherited.empty() && !attributes) {
        return fail(SpawnFailure::Stage::Create, GetLastError());
    }
    startup.lpAttributeList = attributes.get();

    UniqueHandle token;
    if (request.withoutPrivileges) {
        token = restrictedToken();
        if (!token) {
            return fail(SpawnFailure::Stage::Create, GetLastError());
        }
    }
    HANDLE job = nullptr;
    if (request.endsWithParent) {
        job = childJob();
        if (job == nullptr) {
            return fail(SpawnFailure::Stage::Create, GetLastError());
        }
    }

    std::vector<std::u16string> arguments;
    for (const auto& argument : request.arguments) {
        arguments.push_back(utf8ToUtf16(argument));
    }
    const auto line = buildWindowsCommandLine(utf8ToUtf16(request.executable), arguments);
    std::wstring commandLine(line.begin(), line.end());

    // No console at all, rather than a console without a window: a console needs a console
    // host process, which Wine leaves behind holding whatever output this process had.
    // Suspended until it is in the job, so that nothing it starts escapes the job.
    DWORD flags = DETACHED_PROCESS | (job != nullptr ? CREATE_SUSPENDED : 0) |
                  (attributes ? EXTENDED_STARTUPINFO_PRESENT : 0);
    std::wstring environment;
    if (!request.environment.empty()) {
        environment = environmentBlock(request);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    const std::wstring directory = wide(request.workingDirectory);

    auto impl = std::make_unique<Impl>();
    const BOOL inherit = inherited.empty() ? FALSE : TRUE;
    void* environmentData = environment.empty() ? nullptr : environment.data();
    const wchar_t* currentDirectory = directory.empty() ? nullptr : directory.c_str();
    const BOOL created =
        token
            ? CreateProcessAsUserW(token.get(), nullptr, commandLine.data(), nullptr, nullptr,
                                   inherit, flags, environmentData, currentDirectory,
                                   &startup.StartupInfo, &impl->info)
            : CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inherit, flags,
                             environmentData, currentDirectory, &startup.StartupInfo, &impl->info);
    if (!created) {
        const DWORD error = GetLastError();
        impl->info = {};
        return fail(SpawnFailure::Stage::Create, error);
    }
    if (job != nullptr) {
        if (!AssignProcessToJobObject(job, impl->info.hProcess)) {
            const DWORD error = GetLastError();
            TerminateProcess(impl->info.hProcess, 1);
            return fail(SpawnFailure::Stage::Create, error);
        }
        ResumeThread(impl->info.hThread);
    }
    return Process(std::move(impl));
}

std::uint32_t Process::id() const {
    return impl_->info.dwProcessId;
}

ExitCodeQuery Process::exitCode() {
    DWORD code = 0;
    if (!GetExitCodeProcess(impl_->info.hProcess, &code)) {
        return {false, GetLastError()};
    }
    return {true, code};
}

bool Process::waitForExit(std::chrono::milliseconds timeout) {
    return WaitForSingleObject(impl_->info.hProcess, DWORD(timeout.count())) == WAIT_OBJECT_0;
}

// Windows has no request to end: both end the process at once. The exit code tells them
// apart afterwards: 0 for a stop that was asked for, 1 for a process that overran its time.
void Process::terminate(std::chrono::milliseconds grace) {
    TerminateProcess(impl_->info.hProcess, 0);
    waitForExit(grace);
}

void Process::kill() {
    TerminateProcess(impl_->info.hProcess, 1);
    WaitForSingleObject(impl_->info.hProcess, INFINITE);
}

} // namespace zuvo::platform
