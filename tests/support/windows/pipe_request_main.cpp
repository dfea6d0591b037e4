// Sends one request to the service's pipe and prints the answer: how scripts/test-windows
// asks an installed service. Exit code 0 when an answer came, 1 otherwise.
//   zuvo_pipe_request <request> [pipe name]
#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/utf.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace zuvo::platform;
    if (argc < 2) {
        std::fputs("usage: zuvo_pipe_request <request> [pipe name]\n", stderr);
        return 2;
    }
    const std::string endpoint = argc > 2 ? argv[2] : defaultServiceEndpointName();
    const auto result =
        ipc::exchange(endpoint, encodeWireMessage(utf8ToUtf16(argv[1])), std::chrono::seconds(30));
    if (result.stage != ipc::ExchangeResult::Stage::Answered) {
        std::fprintf(stderr, "no answer (stage %d, error %u)\n", int(result.stage),
                     unsigned(result.errorCode));
        return 1;
    }
    std::printf("%s\n", utf16ToUtf8(decodeWireMessage(result.answerBytes)).c_str());
    return 0;
}
