#include "service/pipe_server.h"

#include "platform/utf.h"
#include "service/command_dispatcher.h"
#include "service/service_log.h"

namespace zuvo::service {

using platform::ipc::AcceptResult;

PipeServer::PipeServer(platform::ipc::Listener& listener, CommandDispatcher& dispatcher,
                       ServiceLog& log)
    : listener_(listener), dispatcher_(dispatcher), log_(log) {}

void PipeServer::runPipeServer(const platform::ipc::StopSignal& stop) {
    log_.writeServiceLog("Pipe server loop started.");
    for (;;) {
        if (stop.requested()) {
            log_.writeServiceLog("Pipe server loop stopped.");
            return;
        }
        auto accepted = listener_.accept(stop);
        switch (accepted.outcome) {
        case AcceptResult::Outcome::Connected:
            serve(*accepted.connection, stop);
            break;
        case AcceptResult::Outcome::Failed:
            log_.writeServiceLog(accepted.failureText);
            stop.waitFor(kRetryPause);
            break;
        case AcceptResult::Outcome::NoClient:
        case AcceptResult::Outcome::Stopped:
            break;
        }
    }
}

void PipeServer::serve(platform::ipc::Connection& connection,
                       const platform::ipc::StopSignal& stop) {
    // A failed read, an empty or over-long message, or a client gone gets no answer; the
    // connection closes as it goes out of scope.
    const auto request = connection.readMessage(platform::ipc::kRequestReadLimit, stop);
    if (!request || request->empty()) {
        return;
    }
    const auto reply = dispatcher_.handleCommand(platform::decodeWireMessage(*request));
    connection.writeMessage(platform::encodeWireMessage(reply));
}

} // namespace zuvo::service
