#include "platform/ipc.h"
#include "platform/utf.h"
#include "platform/windows/pipe_caller.h"

#include <windows.h>
#include <algorithm>
#include <sddl.h>

namespace zuvo::platform::ipc {

struct StopSignal::Impl {
    HANDLE event = nullptr;
    DWORD error = ERROR_SUCCESS;
};

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Users logged on at the machine may read and write (FILE_GENERIC_READ | FILE_GENERIC_WRITE
// without FILE_CREATE_PIPE_INSTANCE, so none of them can serve a rival instance of the
// pipe); LocalSystem and Administrators have full control.
constexpr const wchar_t* kPipeSecurity = L"D:(A;;0x0012019B;;;IU)(A;;GA;;;SY)(A;;GA;;;BA)";

// What a client needs: read, write and switch to message mode; nothing more. The server
// may learn who the client is but never act as the client.
constexpr DWORD kClientAccess = GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES;
constexpr DWORD kClientFlags = SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;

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

HANDLE openAsClient(const std::string& endpointName, DWORD flags) {
    return CreateFileW(wide(endpointName).c_str(), kClientAccess, 0, nullptr, OPEN_EXISTING,
                       flags | kClientFlags, nullptr);
}

// The time limit of one wait on the peer. A raised stop signal ends the wait `afterStop`
// later (at once by default).
struct WaitLimit {
    Clock::time_point deadline = Clock::time_point::max();
    const StopSignal* stop = nullptr;
    milliseconds afterStop{0};
};

enum class Completion { Done, Failed, TimedOut, Stopped };

// Waits for an overlapped operation on `pipe` that `started` began. Whatever ends the wait,
// the operation is over when this returns: one still pending is cancelled and waited for,
// so its OVERLAPPED may go out of scope.
Completion awaitOperation(HANDLE pipe, OVERLAPPED& overlapped, BOOL started, WaitLimit limit,
                          DWORD* transferred, DWORD* error) {
    *error = started ? ERROR_SUCCESS : GetLastError();
    if (!started && *error != ERROR_IO_PENDING) {
        return Completion::Failed;
    }
    bool stopped = false;
    while (!started) {
        if (limit.stop != nullptr && limit.stop->requested()) {
            limit.deadline = std::min(limit.deadline, Clock::now() + limit.afterStop);
            limit.stop = nullptr;
            stopped = true;
        }
        const HANDLE waits[2] = {overlapped.hEvent,
                                 limit.stop != nullptr ? limit.stop->impl().event : nullptr};
        const auto left =
            limit.deadline == Clock::time_point::max()
                ? INFINITE
                : DWORD(std::clamp<milliseconds::rep>(
                      std::chrono::ceil<milliseconds>(limit.deadline - Clock::now()).count(), 0,
                      60000));
        const DWORD woken = WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE, left);
        if (woken == WAIT_OBJECT_0) {
            break;
        }
        if (woken == WAIT_OBJECT_0 + 1 ||
            (woken == WAIT_TIMEOUT && Clock::now() < limit.deadline)) {
            continue;
        }
        CancelIoEx(pipe, &overlapped);
        if (GetOverlappedResult(pipe, &overlapped, transferred, TRUE)) {
            return Completion::Done; // it completed before the cancel took hold
        }
        *error = GetLastError();
        return stopped ? Completion::Stopped : Completion::TimedOut;
    }
    if (!GetOverlappedResult(pipe, &overlapped, transferred, TRUE)) {
        *error = GetLastError();
        return Completion::Failed;
    }
    return Completion::Done;
}

// One overlapped read or write on `pipe` with the manual-reset `event`.
Completion readPipe(HANDLE pipe, HANDLE event, char* buffer, std::size_t size, WaitLimit limit,
                    DWORD* transferred, DWORD* error) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    const BOOL started = ReadFile(pipe, buffer, DWORD(size), nullptr, &overlapped);
    return awaitOperation(pipe, overlapped, started, limit, transferred, error);
}

Completion writePipe(HANDLE pipe, HANDLE event, std::string_view bytes, WaitLimit limit,
                     DWORD* transferred, DWORD* error) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    const BOOL started = WriteFile(pipe, bytes.data(), DWORD(bytes.size()), nullptr, &overlapped);
    return awaitOperation(pipe, overlapped, started, limit, transferred, error);
}

} // namespace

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

// One pipe instance with its client. Every operation on it is overlapped and bounded, so
// no client can hold the service: not one that stays silent, nor one that never reads.
class PipeConnection final : public Connection {
public:
    explicit PipeConnection(HANDLE pipe)
        : pipe_(pipe), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    // Nothing is pending here (every wait cancels what it leaves), so disconnecting and
    // closing return at once.
    ~PipeConnection() override { DisconnectNamedPipe(pipe_.get()); }

    bool valid() const { return event_.valid(); }

    Completion connect(const StopSignal& stop) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = event_.get();
        DWORD ignored = 0;
        DWORD error = 0;
        BOOL started = ConnectNamedPipe(pipe_.get(), &overlapped);
        // The client came between creation and this call.
        auto completion = !started && GetLastError() == ERROR_PIPE_CONNECTED
                              ? Completion::Done
                              : awaitOperation(pipe_.get(), overlapped, started,
                                               {Clock::time_point::max(), &stop}, &ignored, &error);
        GetSystemTimePreciseAsFileTime(&connectedAt_);
        return completion;
    }

    // Once the request has been read.
    Caller caller() const { return windows::pipeCaller(pipe_.get(), connectedAt_); }

    // ERROR_MORE_DATA (an over-long request) fails like any other read error.
    Completion readRequest(std::string& bytes, const StopSignal& stop) {
        std::string buffer(kRequestBufferSize, '\0');
        DWORD read = 0;
        DWORD error = 0;
        const auto completion =
            readPipe(pipe_.get(), event_.get(), buffer.data(), kRequestReadLimit,
                     {Clock::now() + kRequestTimeLimit, &stop}, &read, &error);
        if (completion == Completion::Done) {
            buffer.resize(read);
            bytes = std::move(buffer);
        }
        return completion;
    }

    // Disconnecting throws away what the client has not read yet, so the answer counts as
    // taken once the client has closed its end (the read below then fails): the bounded
    // form of flushing the pipe.
    bool writeMessage(std::string_view bytes, const StopSignal& stop) override {
        const WaitLimit limit{Clock::now() + kAnswerTakeLimit, &stop, kAnswerTakeLimitAfterStop};
        DWORD written = 0;
        DWORD error = 0;
        if (writePipe(pipe_.get(), event_.get(), bytes, limit, &written, &error) !=
                Completion::Done ||
            written != bytes.size()) {
            return false;
        }
        char ignored[1];
        DWORD read = 0;
        const auto leaving =
            readPipe(pipe_.get(), event_.get(), ignored, sizeof ignored, limit, &read, &error);
        return leaving == Completion::Failed || leaving == Completion::Done;
    }

private:
    Handle pipe_;
    Handle event_;
    FILETIME connectedAt_{}; // no later than the client's connect was seen
};

// One instance of the pipe is always pending: the first is created at once, and the next one
// before a client is served. The name is thus never free for anyone else to take, and a
// client that comes while another is served waits, connected, for its turn.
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
        pending_.reset();
        if (descriptor_ != nullptr) {
            LocalFree(descriptor_);
        }
    }

    // The first instance, which must be the first of its name; the error code when it is not.
    DWORD open() {
        DWORD error = ERROR_SUCCESS;
        pending_ = createInstance(true, &error);
        return error;
    }

    ReceiveResult nextRequest(const StopSignal& stop) override {
        ReceiveResult result;
        if (stop.requested()) {
            return result;
        }
        if (!pending_) {
            // The last instance could not be made: the name may be free now, so this one must
            // be the first of it again.
            DWORD error = ERROR_SUCCESS;
            pending_ = createInstance(true, &error);
            if (!pending_) {
                result.outcome = ReceiveResult::Outcome::Failed;
                result.errorCode = error;
                result.failureText = "CreateNamedPipeW failed.";
                return result;
            }
        }
        auto completion = pending_->connect(stop);
        if (completion == Completion::Stopped) {
            return result;
        }
        auto connection = std::move(pending_);
        DWORD ignored = ERROR_SUCCESS;
        pending_ = createInstance(false, &ignored);
        if (completion == Completion::Done) {
            completion = connection->readRequest(result.requestBytes, stop);
        }
        switch (completion) {
        case Completion::Done:
            if (!result.requestBytes.empty()) {
                result.outcome = ReceiveResult::Outcome::Received;
                result.caller = connection->caller();
                result.connection = std::move(connection);
                return result;
            }
            break;
        case Completion::Stopped:
            result.outcome = ReceiveResult::Outcome::Stopped;
            return result;
        case Completion::Failed:
        case Completion::TimedOut:
            break;
        }
        result.outcome = ReceiveResult::Outcome::NoRequest;
        result.requestBytes.clear();
        return result;
    }

private:
    // With `first`, creation fails instead of sharing the name when someone else holds it (a
    // rival server squatting on it). Without a descriptor the pipe gets the system's default
    // security.
    std::unique_ptr<PipeConnection> createInstance(bool first, DWORD* error) {
        HANDLE created = CreateNamedPipeW(
            name_.c_str(),
            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
            PIPE_UNLIMITED_INSTANCES, DWORD(kRequestBufferSize), DWORD(kRequestBufferSize), 0,
            descriptor_ != nullptr ? &attributes_ : nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            *error = GetLastError();
            return nullptr;
        }
        auto instance = std::make_unique<PipeConnection>(created);
        if (!instance->valid()) {
            *error = GetLastError();
            return nullptr;
        }
        return instance;
    }

    std::wstring name_;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{};
    std::unique_ptr<PipeConnection> pending_;
};

} // namespace

std::unique_ptr<Listener> listen(const std::string& endpointName, ListenError* error) {
    auto listener = std::make_unique<PipeListener>(wide(endpointName));
    if (const DWORD code = listener->open(); code != ERROR_SUCCESS && error != nullptr) {
        // Served all the same: each round tries to make the first instance again.
        *error = {code, "CreateNamedPipeW failed."};
    }
    return listener;
}

void wakeListener(const std::string& endpointName) {
    HANDLE client = openAsClient(endpointName, 0);
    if (client != INVALID_HANDLE_VALUE) {
        CloseHandle(client);
    }
}

ExchangeResult exchange(const std::string& endpointName, std::string_view requestBytes,
                        std::chrono::milliseconds answerTimeLimit, const ServerCheck& checkServer) {
    const WaitLimit limit{Clock::now() + answerTimeLimit};
    ExchangeResult result;
    Handle pipe(openAsClient(endpointName, FILE_FLAG_OVERLAPPED));
    if (!pipe.valid()) {
        result.errorCode = GetLastError();
        return result;
    }
    if (checkServer) {
        ULONG server = 0;
        if (!GetNamedPipeServerProcessId(pipe.get(), &server)) {
            result.errorCode = GetLastError();
            return result;
        }
        if (const auto refused = checkServer(server); refused != 0) {
            result.errorCode = refused;
            return result;
        }
    }
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event.valid()) {
        result.errorCode = GetLastError();
        return result;
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);

    const auto failedWith = [&](Completion completion, DWORD error) {
        result.errorCode = completion == Completion::TimedOut ? kErrorTimeout : error;
        return result;
    };
    result.stage = ExchangeResult::Stage::Write;
    DWORD written = 0;
    DWORD error = 0;
    if (const auto completion =
            writePipe(pipe.get(), event.get(), requestBytes, limit, &written, &error);
        completion != Completion::Done) {
        return failedWith(completion, error);
    }
    result.stage = ExchangeResult::Stage::Read;
    std::string buffer(kAnswerBufferSize, '\0');
    DWORD read = 0;
    if (const auto completion = readPipe(pipe.get(), event.get(), buffer.data(), kAnswerReadLimit,
                                         limit, &read, &error);
        completion != Completion::Done) {
        return failedWith(completion, error);
    }
    if (read == 0) {
        result.errorCode = kErrorBrokenPipe;
        return result;
    }
    buffer.resize(read);
    result.stage = ExchangeResult::Stage::Answered;
    result.answerBytes = std::move(buffer);
    return result;
}

} // namespace zuvo::platform::ipc
