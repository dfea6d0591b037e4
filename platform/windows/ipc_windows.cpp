#include "platform/ipc.h"
#include "platform/utf.h"

#include <windows.h>
#include <sddl.h>

namespace zuvo::platform::ipc {

namespace {

// Users logged on at the machine may read and write; LocalSystem and Administrators have
// full control.
constexpr const wchar_t* kPipeSecurity = L"D:(A;;GRGW;;;IU)(A;;GA;;;SY)(A;;GA;;;BA)";

std::wstring wide(const std::string& text) {
    const auto units = utf8ToUtf16(text);
    return std::wstring(units.begin(), units.end());
}

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void reset() {
        if (valid()) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

private:
    HANDLE handle_;
};

// An overlapped operation on the pipe that ends when it completes or when the stop event
// fires, whichever is first (a completed operation wins a tie).
enum class Completion { Done, Failed, Stopped };

Completion awaitOperation(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, HANDLE stopEvent,
                          DWORD* transferred, DWORD* error) {
    *error = started ? ERROR_SUCCESS : GetLastError();
    if (!started && *error != ERROR_IO_PENDING) {
        return Completion::Failed;
    }
    if (!started) {
        const HANDLE waits[2] = {overlapped.hEvent, stopEvent};
        const DWORD count = stopEvent != nullptr ? 2 : 1;
        if (WaitForMultipleObjects(count, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(pipe, &overlapped);
            GetOverlappedResult(pipe, &overlapped, transferred, TRUE);
            return Completion::Stopped;
        }
    }
    if (!GetOverlappedResult(pipe, &overlapped, transferred, TRUE)) {
        *error = GetLastError();
        return Completion::Failed;
    }
    return Completion::Done;
}

} // namespace

struct StopSignal::Impl {
    HANDLE event = nullptr;
    DWORD error = ERROR_SUCCESS;
};

StopSignal::StopSignal() : impl_(std::make_unique<Impl>()) {
    impl_->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (impl_->event == nullptr) {
        impl_->error = GetLastError();
    }
}

StopSignal::~StopSignal() {
    if (impl_->event != nullptr) {
        CloseHandle(impl_->event);
    }
}

bool StopSignal::valid() const {
    return impl_->event != nullptr;
}

std::uint32_t StopSignal::creationError() const {
    return impl_->error;
}

void StopSignal::request() {
    if (valid()) {
        SetEvent(impl_->event);
    }
}

bool StopSignal::requested() const {
    return valid() && WaitForSingleObject(impl_->event, 0) == WAIT_OBJECT_0;
}

bool StopSignal::waitFor(std::chrono::milliseconds timeout) const {
    return valid() && WaitForSingleObject(impl_->event, DWORD(timeout.count())) == WAIT_OBJECT_0;
}

namespace {

class PipeConnection final : public Connection {
public:
    explicit PipeConnection(HANDLE pipe)
        : pipe_(pipe), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    ~PipeConnection() override {
        FlushFileBuffers(pipe_.get());
        DisconnectNamedPipe(pipe_.get());
    }

    std::optional<std::string> readMessage(std::size_t maxBytes, const StopSignal& stop) override {
        std::string buffer(maxBytes, '\0');
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.get();
        DWORD read = 0;
        DWORD error = 0;
        const BOOL started =
            ReadFile(pipe_.get(), buffer.data(), DWORD(maxBytes), nullptr, &overlapped);
        // ERROR_MORE_DATA (an over-long request) fails here like any other read error.
        if (awaitOperation(pipe_.get(), overlapped, started, stop.impl().event, &read, &error) !=
            Completion::Done) {
            return std::nullopt;
        }
        buffer.resize(read);
        return buffer;
    }

    bool writeMessage(std::string_view bytes) override {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.get();
        DWORD written = 0;
        DWORD error = 0;
        const BOOL started =
            WriteFile(pipe_.get(), bytes.data(), DWORD(bytes.size()), nullptr, &overlapped);
        return awaitOperation(pipe_.get(), overlapped, started, nullptr, &written, &error) ==
                   Completion::Done &&
               written == bytes.size();
    }

private:
    Handle pipe_;
    Handle event_;
};

class PipeListener final : public Listener {
public:
    explicit PipeListener(std::wstring name) : name_(std::move(name)) {
        attributes_.nLength = sizeof attributes_;
        attributes_.bInheritHandle = FALSE;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kPipeSecurity, SDDL_REVISION_1,
                                                                 &descriptor_, nullptr)) {
            attributes_.lpSecurityDescriptor = descriptor_;
        }
    }

    ~PipeListener() override {
        if (descriptor_ != nullptr) {
            LocalFree(descriptor_);
        }
    }

    AcceptResult accept(const StopSignal& stop) override {
        AcceptResult result;
        if (stop.requested()) {
            return result;
        }
        // Without a descriptor the pipe gets the system's default security.
        HANDLE created = CreateNamedPipeW(
            name_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
            PIPE_UNLIMITED_INSTANCES, DWORD(kRequestBufferSize), DWORD(kRequestBufferSize), 0,
            descriptor_ != nullptr ? &attributes_ : nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            result.outcome = AcceptResult::Outcome::Failed;
            result.errorCode = GetLastError();
            result.failureText = "CreateNamedPipeW failed.";
            return result;
        }
        auto connection = std::make_unique<PipeConnection>(created);
        Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        DWORD ignored = 0;
        DWORD error = 0;
        BOOL started = ConnectNamedPipe(created, &overlapped);
        if (!started && GetLastError() == ERROR_PIPE_CONNECTED) {
            // The client came between creation and the connect call.
            started = TRUE;
            SetEvent(event.get());
        }
        switch (awaitOperation(created, overlapped, started, stop.impl().event, &ignored, &error)) {
        case Completion::Done:
            result.outcome = AcceptResult::Outcome::Connected;
            result.connection = std::move(connection);
            break;
        case Completion::Stopped:
            result.outcome = AcceptResult::Outcome::Stopped;
            break;
        case Completion::Failed:
            result.outcome = AcceptResult::Outcome::NoClient;
            break;
        }
        return result;
    }

private:
    std::wstring name_;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
};

} // namespace

std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError*) {
    return std::make_unique<PipeListener>(wide(endpointName));
}

void wakeListener(const std::string& endpointName) {
    HANDLE client = CreateFileW(wide(endpointName).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) {
        CloseHandle(client);
    }
}

ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes) {
    ExchangeResult result;
    Handle pipe(CreateFileW(wide(endpointName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    if (!pipe.valid()) {
        result.errorCode = GetLastError();
        return result;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);

    result.stage = ExchangeResult::Stage::Write;
    DWORD written = 0;
    if (!WriteFile(pipe.get(), requestBytes.data(), DWORD(requestBytes.size()), &written,
                   nullptr)) {
        result.errorCode = GetLastError();
        return result;
    }
    result.stage = ExchangeResult::Stage::Read;
    std::string buffer(kAnswerBufferSize, '\0');
    DWORD read = 0;
    if (!ReadFile(pipe.get(), buffer.data(), DWORD(kAnswerReadLimit), &read, nullptr)) {
        result.errorCode = GetLastError();
        return result;
    }
    if (read == 0) {
        const DWORD error = GetLastError();
        result.errorCode = error != ERROR_SUCCESS ? error : kErrorBrokenPipe;
        return result;
    }
    buffer.resize(read);
    result.stage = ExchangeResult::Stage::Answered;
    result.answerBytes = std::move(buffer);
    return result;
}

} // namespace zuvo::platform::ipc
