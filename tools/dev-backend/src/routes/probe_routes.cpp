/*
 * Registers two GET probes open to everyone that report the caller's address as the server sees
 * it: one as key=value lines with a timestamp, the other as bare text.
 */
#include "http/router.h"
#include "routes/routes.h"

#include <chrono>

namespace zuvo::devbackend {

void registerTraceRoute(Router& router) {
    router.add("GET", "/cdn-cgi/trace", Access::everyone, [](RequestContext& context) {
        // Seconds since the epoch as a double, so std::to_string writes six decimal places, such
        // as 1700000000.123456.
        const auto now =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        const std::string body =
            "fl=zuvo-dev\nip=" + context.clientAddress() + "\nts=" + std::to_string(now) +
            "\nvisit_scheme=http\ncolo=DEV\nhttp=http/1.1\nloc=ZZ\ntls=off\nsni=off\nwarp=off\n";
        context.text(200, body);
    });
}

void registerAddressProbeRoute(Router& router) {
    router.add("GET", "/", Access::everyone,
               [](RequestContext& context) { context.text(200, context.clientAddress()); });
}

} // namespace zuvo::devbackend
