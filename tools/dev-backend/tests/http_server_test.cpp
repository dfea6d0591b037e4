/*
 * Runs an HttpServer on a loopback port chosen by the system, with a handler that echoes each
 * request back, and talks to it over raw sockets. The tests cover pipelined requests with Expect:
 * 100-continue and HEAD, a malformed request, idle and stalled connections, the connection cap,
 * and stop() with peers still waiting. EchoServer calls listen before start. patientOptions keeps
 * the timeouts out of the way except in the test that sets its own.
 */
#include "http/http_server.h"
#include "raw_connection.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

using namespace std::chrono_literals;

// Time limits no test reaches by accident on a busy machine.
HttpServerOptions patientOptions() {
    HttpServerOptions options;
    options.connection.idleTimeout = std::chrono::minutes(10);
    options.connection.requestTimeout = std::chrono::minutes(10);
    return options;
}

// A server that answers every request with its method, path and body.
class EchoServer {
public:
    explicit EchoServer(HttpServerOptions options = patientOptions())
        : server_(
              [](const HttpRequest& request, HttpResponse& response) {
                  response.setContent(request.method + " " + request.path + " " + request.body,
                                      "text/plain");
              },
              {}, options) {
        // Port 0 lets the system pick a free port, and listen returns it. The URL is built before
        // start, so url() is ready once the constructor returns.
        url_ = "http://127.0.0.1:" + std::to_string(server_.listen("127.0.0.1", 0));
        server_.start();
    }

    const std::string& url() const { return url_; }
    void stop() { server_.stop(); }

private:
    HttpServer server_;
    std::string url_;
};

TEST(HttpServerTest, AnswersPipelinedRequestsInOrderOnOneConnection) {
    EchoServer server;
    RawConnection connection(server.url());
    // Both requests go out in one write. The second asks for 100-continue and holds back its three
    // bytes, so the server must answer the first, then send 100, then wait.
    ASSERT_TRUE(connection.send("POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nonePOST /b "
                                "HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n"));
    const RawAnswer first = connection.receive();
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "POST /a one");
    EXPECT_EQ(connection.receive().status, 100) << "the second one may send its body";
    ASSERT_TRUE(connection.send("two"));
    EXPECT_EQ(connection.receive().body, "POST /b two");

    ASSERT_TRUE(connection.send("HEAD /c HTTP/1.1\r\nConnection: close\r\n\r\n"));
    const RawAnswer head = connection.receiveHeadOnly();
    EXPECT_EQ(head.status, 200);
    // A GET would carry the eight bytes "HEAD /c ": four for the method, one space, two for the
    // path and one space.
    EXPECT_NE(head.head.find("Content-Length: 8"), std::string::npos) << head.head;
    EXPECT_TRUE(connection.closedByServer())
        << "no body follows a HEAD answer, and it was asked to close";
}

TEST(HttpServerTest, ARefusedRequestIsAnsweredAndItsConnectionClosed) {
    EchoServer server;
    RawConnection connection(server.url());
    // The field line has no colon, and the pipelined GET after it must not be answered.
    ASSERT_TRUE(connection.send("GET / HTTP/1.1\r\nBroken\r\n\r\nGET /next HTTP/1.1\r\n\r\n"));
    const RawAnswer answer = connection.receive();
    EXPECT_EQ(answer.status, 400);
    EXPECT_NE(answer.body.find("\"message\""), std::string::npos) << answer.body;
    EXPECT_TRUE(connection.closedByServer());
}

TEST(HttpServerTest, ConnectionsThatSayNothingOrStallAreDropped) {
    HttpServerOptions options;
    options.connection.idleTimeout = 200ms;
    options.connection.requestTimeout = 300ms;
    EchoServer server(options);

    RawConnection idle(server.url());
    RawConnection stalled(server.url());
    // Only three of the ten announced body bytes are sent, so this connection outlives the idle
    // limit but not the request limit.
    ASSERT_TRUE(stalled.send("POST /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"));
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_EQ(stalled.receive().status, 408);
    EXPECT_TRUE(stalled.closedByServer());
}

TEST(HttpServerTest, AConnectionPastTheCapIsAnsweredBusy) {
    HttpServerOptions options = patientOptions();
    options.maxConnections = 2;
    EchoServer server(options);
    RawConnection first(server.url());
    RawConnection second(server.url());
    RawConnection third(server.url());
    // The third connection is refused before it has sent anything.
    const RawAnswer busy = third.receive();
    EXPECT_EQ(busy.status, 503);
    EXPECT_NE(busy.body.find("busy"), std::string::npos);

    // The held ones are still served.
    ASSERT_TRUE(first.send("GET /one HTTP/1.1\r\n\r\n"));
    // The trailing space is the empty body after the path.
    EXPECT_EQ(first.receive().body, "GET /one ");
}

TEST(HttpServerTest, StopEndsConnectionsThatAreStillWaiting) {
    EchoServer server;
    RawConnection idle(server.url());
    RawConnection halfSent(server.url());
    ASSERT_TRUE(halfSent.send("GET / HTTP/1.1\r\nHost:"));
    ASSERT_TRUE(idle.send("GET / HTTP/1.1\r\n\r\n"));
    ASSERT_EQ(idle.receive().status, 200);

    server.stop(); // returns although neither peer will ever finish
    EXPECT_TRUE(idle.closedByServer());
    EXPECT_TRUE(halfSent.closedByServer());
}

} // namespace
} // namespace zuvo::devbackend::test
