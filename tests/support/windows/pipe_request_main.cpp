// Sends one request to the service's pipe and prints the answer: how scripts/test-windows
// asks an installed service, and a client program for the tests of who may ask. With
// --service=NAME it first checks, as the client program does with ZuvoVPNService, that the
// pipe's server is the running service NAME. Exit code 0 when an answer came, 1 otherwise.
//   zuvo_pipe_request [--service=NAME] <request> [pipe name]
#include "platform/ipc.h"
#include "platform/paths.h"
#include "platform/service_server_check.h"
#include "platform/utf.h"

#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    using namespace zuvo::platform;
    int next = 1;
    ipc::ServerCheck check;
    constexpr std::string_view kServiceOption = "--service=";
    if (argc > next && std::string_view(argv[next]).starts_with(kServiceOption)) {
        check = serviceServerCheck(std::string(argv[next] + kServiceOption.size()));
        ++next;
    }
    if (argc <= next) {
        std::fputs("usage: zuvo_pipe_request [--service=NAME] <request> [pipe name]\n", stderr);
        return 2;
    }
    const std::string request = argv[next];
    const std::string endpoint = argc > next + 1 ? argv[next + 1] : defaultServiceEndpointName();
    const auto result = ipc::exchange(endpoint, encodeWireMessage(utf8ToUtf16(request)),
                                      std::chrono::seconds(30), check);
    if (result.stage != ipc::ExchangeResult::Stage::Answered) {
        std::fprintf(stderr, "no answer (stage %d, error %u)\n", int(result.stage),
                     unsigned(result.errorCode));
        return 1;
    }
    std::printf("%s\n", utf16ToUtf8(decodeWireMessage(result.answerBytes)).c_str());
    return 0;
}
