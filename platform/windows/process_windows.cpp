#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/utf.h"

#include <windows.h>
#include <cwctype>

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

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;

    HANDLE output = INVALID_HANDLE_VALUE;
    if (!request.outputFile.empty()) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        // A link or junction at the path is opened itself and refused: the folder may be
        // writable by others, and the service must not write elsewhere through it.
        output = CreateFileW(wide(request.outputFile).c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (output == INVALID_HANDLE_VALUE) {
            return fail(SpawnFailure::Stage::OpenOutput, GetLastError());
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(output, &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
            CloseHandle(output);
            return fail(SpawnFailure::Stage::OpenOutput, ERROR_ACCESS_DENIED);
        }
        SetFilePointer(output, 0, nullptr, FILE_END);
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }

    std::vector<std::u16string> arguments;
    for (const auto& argument : request.arguments) {
        arguments.push_back(utf8ToUtf16(argument));
    }
    const auto line = buildWindowsCommandLine(utf8ToUtf16(request.executable), arguments);
    std::wstring commandLine(line.begin(), line.end());

    DWORD flags = CREATE_NO_WINDOW;
    std::wstring environment;
    if (!request.environment.empty()) {
        environment = environmentBlock(request);
        flags |= CREATE_UNICODE_ENVIRONMENT;
    }
    const std::wstring directory = wide(request.workingDirectory);

    auto impl = std::make_unique<Impl>();
    const BOOL created = CreateProcessW(
        nullptr, commandLine.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE, flags,
        environment.empty() ? nullptr : environment.data(),
        directory.empty() ? nullptr : directory.c_str(), &startup, &impl->info);
    const DWORD error = GetLastError();
    if (output != INVALID_HANDLE_VALUE) {
        CloseHandle(output);
    }
    if (!created) {
        impl->info = {};
        return fail(SpawnFailure::Stage::Create, error);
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
