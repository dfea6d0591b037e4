#pragma once

#include "platform/ipc.h"

namespace zuvo::service {

class CommandDispatcher;
class ServiceLog;

// Serves the endpoint one request at a time: one request, one answer, then the next.
class PipeServer {
public:
    static constexpr auto kRetryPause = std::chrono::milliseconds(1000);

    PipeServer(platform::ipc::Listener& listener, CommandDispatcher& dispatcher, ServiceLog& log);

    // Returns once `stop` is raised; a request being carried out is answered first.
    void runPipeServer(const platform::ipc::StopSignal& stop);

private:
    platform::ipc::Listener& listener_;
    CommandDispatcher& dispatcher_;
    ServiceLog& log_;
};

} // namespace zuvo::service
