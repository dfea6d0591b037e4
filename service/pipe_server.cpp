/*
 * Runs the service's request loop on one thread. Each pass waits on the listener for a request,
 * has the dispatcher answer the decoded text together with the caller's identity, and writes the
 * encoded answer back on the same connection before waiting again. The stop signal is checked
 * before every wait.
 */
#include "service/pipe_server.h"

#include "platform/utf.h"
#include "service/command_dispatcher.h"
#include "service/service_log.h"

namespace zuvo::service {

using platform::ipc::ReceiveResult;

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
        // Clients that leave, stay silent, or send an empty or over-long message never get
        // this far: they get no answer.
        auto received = listener_.nextRequest(stop);
        switch (received.outcome) {
        case ReceiveResult::Outcome::Received: {
            // The caller goes with the text because the dispatcher holds the caller admission and
            // so judges each request on its own.
            const auto reply = dispatcher_.handleCommand(
                platform::decodeWireMessage(received.requestBytes), received.caller);
            received.connection->writeMessage(platform::encodeWireMessage(reply), stop);
            break;
        }
        // Pausing before the next try keeps a listener that fails again and again from filling the
        // log in a tight loop.
        case ReceiveResult::Outcome::Failed:
            log_.writeServiceLog(received.failureText);
            stop.waitFor(kRetryPause);
            break;
        case ReceiveResult::Outcome::NoRequest:
        // There is nothing to answer, so the loop goes back to the stop check, which ends it once
        // stop is raised.
        case ReceiveResult::Outcome::Stopped:
            break;
        }
    }
}

} // namespace zuvo::service
