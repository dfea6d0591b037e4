/*
 * Parses the command line, then builds the server with request logging always on. When seeding is
 * requested it seeds an empty database, starts serving, and prints the base URL, an optional probe
 * URL and the seed report on standard output. It then blocks until SIGINT or SIGTERM arrives and
 * stops the server. The exit code is 2 for a bad command line, 1 for any later exception and 0
 * otherwise.
 */
#include "backend_server.h"
#include "clock.h"
#include "command_line.h"
#include "log.h"
#include "seed.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

using namespace zuvo::devbackend;

int main(int argc, char** argv) {
    CommandLine line;
    try {
        line = parseCommandLine(argc, argv);
    } catch (const CommandLineError& error) {
        std::cerr << "dev-backend: " << error.what() << "\n" << usageText();
        return 2;
    }
    if (line.help) {
        std::cout << usageText();
        return 0;
    }

    // The signals are taken by sigwait below; blocked before any thread starts, so every thread
    // inherits the mask and none is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        SystemClock clock;
        line.config.logRequests = true;
        BackendServer server(line.config, clock);
        // Seeding runs before start, so no request can see a half-filled database. Without seeding
        // the report is empty and prints nothing.
        const SeedReport seed =
            line.seed ? seedIfEmpty(server.context(), line.seedOptions) : SeedReport{};
        server.start();
        std::cout << server.baseUrl() << '\n';
        if (!server.probeUrl().empty())
            std::cout << "probe: " << server.probeUrl() << '\n';
        for (const std::string& text : seed.lines)
            std::cout << text << '\n';
        std::cout << std::flush;

        int received = 0;
        // Only SIGINT and SIGTERM are in the set, so any signal other than SIGINT is logged as
        // SIGTERM.
        sigwait(&stopSignals, &received);
        logLine(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
        server.stop();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "dev-backend: " << error.what() << '\n';
        return 1;
    }
}
