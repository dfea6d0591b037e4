// The latency test of 500 servers on 127.0.0.1: a third accept, a third refuse, a third never
// complete the connection (a full accept queue). Every probe runs at once under the 2 s limit,
// so the whole test should take the limit and little more.
#include "app/testing/await_task.h"
#include "app/testing/silent_port.h"
#include "providers/vpn/latency_tester.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <cstdio>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The servers split by id % 3, so ids 0, 3, …, 498 answer: 167 servers, and 333 do not.
constexpr int kServers = 500;
// The 2000 ms probe limit plus 100 ms for setup and sorting.
constexpr qint64 kGoalMs = 2100;

// Binds a free loopback port, then closes it, so connections to the port are refused afterwards.
quint16 refusingPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Keeps each answering listener alive until main returns: one per answering server, 167 in
    // all.
    std::vector<std::unique_ptr<QTcpServer>> answering;
    zuvo::test::SilentPort silent;
    const quint16 refusing = refusingPort();

    QList<VpnServer> servers;
    for (int i = 0; i < kServers; ++i) {
        VpnServer server;
        server.id = i;
        server.host = QStringLiteral("127.0.0.1");
        switch (i % 3) {
        case 0:
            answering.push_back(std::make_unique<QTcpServer>());
            answering.back()->listen(QHostAddress::LocalHost);
            server.port = answering.back()->serverPort();
            break;
        case 1:
            server.port = refusing;
            break;
        default:
            // All silent servers share the one port whose accept queue is full.
            server.port = silent.port();
        }
        servers.append(server);
    }

    const LatencyTester tester(2000ms);
    QElapsedTimer watch;
    watch.start();
    const QList<VpnServer> sorted = zuvo::test::awaitTask(tester.testLatency(servers));
    const qint64 elapsed = watch.elapsed();

    // Rounds up: (500 + 2) / 3 = 167.
    const int expectedAnswering = (kServers + 2) / 3;
    bool ordered = sorted.size() == kServers;
    // The order is correct when the first 167 entries are the answering ids with latency below
    // kUnreachable, the rest have exactly kUnreachable, and latency never decreases.
    for (qsizetype i = 0; ordered && i < sorted.size(); ++i) {
        const bool answered = sorted[i].id % 3 == 0;
        ordered = (i < expectedAnswering) == answered &&
                  (answered ? sorted[i].latency < LatencyTester::kUnreachable
                            : sorted[i].latency == LatencyTester::kUnreachable) &&
                  (i == 0 || sorted[i - 1].latency <= sorted[i].latency);
    }
    std::printf("latency test of %d servers: %lld ms (goal <= %lld ms) %s\n", kServers,
                static_cast<long long>(elapsed), static_cast<long long>(kGoalMs),
                elapsed <= kGoalMs ? "ok" : "MISSED");
    std::printf("sorted correctly (%d answering first, then 9999): %s\n", expectedAnswering,
                ordered ? "yes" : "NO");
    // The exit status depends only on the order, not on the elapsed time.
    return ordered ? 0 : 1;
}
