#pragma once

#include "client/service_pipe_client.h"
#include "platform/utf.h"

#include <deque>
#include <string>
#include <vector>

namespace zuvo::client {

// Stands in for the pipe when a test is about the client's own handling of answers: records
// each request line and replies with the queued answers (a default one when none is left).
struct FakeService {
    std::vector<std::string> requests; // UTF-8
    std::deque<platform::ipc::ExchangeResult> answers;
    std::string defaultAnswer = "ok=true;exitCode=0;message=fine";

    static platform::ipc::ExchangeResult answer(std::string_view line) {
        return {platform::ipc::ExchangeResult::Stage::Answered, 0,
                platform::encodeWireMessage(platform::utf8ToUtf16(line))};
    }
    static platform::ipc::ExchangeResult failure(platform::ipc::ExchangeResult::Stage stage,
                                                 std::uint32_t code) {
        return {stage, code, {}};
    }

    // Retries without pauses: the fake has no instance gap to wait out.
    ServicePipeClient client(ConnectRetry retry = {10, {}}) {
        return ServicePipeClient(
            "fake-endpoint",
            [this](const std::string&, std::string_view bytes) {
                requests.push_back(platform::utf16ToUtf8(platform::decodeWireMessage(bytes)));
                if (answers.empty()) {
                    return answer(defaultAnswer);
                }
                auto next = answers.front();
                answers.pop_front();
                return next;
            },
            retry);
    }
};

} // namespace zuvo::client
