// What a hostile or broken client can do to the backend: heads and bodies that never end or
// unpack into far more than was sent, connections held open, credentials guessed in bulk.
#include "gzip_text.h"
#include "held_connections.h"
#include "raw_connection.h"
#include "test_backend.h"

#include <future>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace zuvo::devbackend::test {
namespace {

using namespace std::chrono_literals;

// Each test gets a fresh backend from the fixture, so attempt counts and data never carry over
// between tests.
class AbuseTest : public ::testing::Test {
protected:
    TestBackend backend;
};

std::string messageOf(const RawAnswer& answer) {
    // Parses without throwing; a body that is not a JSON object yields an empty message, so a
    // wrong answer fails the comparison instead of ending the test.
    const Json body = Json::parse(answer.body, nullptr, false);
    return body.is_object() ? body.value("message", "") : "";
}

TEST_F(AbuseTest, AChunkedBodyIsRefusedOnceItPassesTheLimitAndNotReadOn) {
    RawConnection connection(backend.url());
    ASSERT_TRUE(connection.send("POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\n"
                                "Transfer-Encoding: chunked\r\n\r\n"));
    // 8 MiB in 64 KiB chunks and no final chunk: a server reading it whole would wait for more.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    // Sends at most 128 chunks of 64 KiB, and stops at the first failed send, which happens once
    // the server has answered and closed; the loop body is empty because the condition does the
    // work.
    for (int sent = 0; sent < 128 && connection.send(chunk); ++sent) {
    }
    const RawAnswer answer = connection.receive();
    EXPECT_EQ(answer.status, 413) << answer.head;
    EXPECT_EQ(messageOf(answer), "The request body is too large.");
    EXPECT_TRUE(connection.closedByServer()) << "the rest of the body is not read as a request";
    // A separate request proves the refusal left the backend serving.
    EXPECT_EQ(backend.get("/api/plans").status, 200);
}

TEST_F(AbuseTest, AHeadThatNeverEndsIsRefusedOnceItPassesTheLimit) {
    // 4 MiB with no line break: after "GET /" it never ends the request line, so 414 is expected;
    // after an open header it never ends that header line, so 431 is expected.
    const std::string endless(4 << 20, 'a');
    for (const auto& [start, status] :
         {std::pair{std::string("GET /"), 414},
          std::pair{std::string("GET / HTTP/1.1\r\nX-Long: "), 431}}) {
        RawConnection connection(backend.url());
        // Send results are ignored because the server may close the connection partway through the
        // 4 MiB.
        connection.send(start);
        connection.send(endless);
        const RawAnswer answer = connection.receive();
        EXPECT_EQ(answer.status, status) << start;
        EXPECT_TRUE(connection.closedByServer());
    }
}

TEST_F(AbuseTest, ACompressedBodyIsRefusedOnceItsUnpackedFormPassesTheLimit) {
    httplib::Client client(backend.url());
    // A long read timeout leaves the server time to unpack the body before it answers.
    client.set_read_timeout(60s);
    const httplib::Headers headers{{"Authorization", "Bearer " + backend.adminToken()},
                                   {"Content-Encoding", "gzip"}};
    // 16 MiB of JSON packed into some 16 KB.
    const std::string bomb = gzipped(R"({"name": ")" + std::string(16 << 20, 'x') + R"("})");
    const auto refused = client.Post("/api/admin/plans", headers, bomb, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413) << refused->body;

    const std::string login =
        Json{{"email", TestBackend::kUserEmail}, {"password", TestBackend::kUserPassword}}.dump();
    // A small gzipped login shows that compressed bodies are still unpacked when they stay within
    // the limit.
    const auto accepted = client.Post("/api/login", {{"Content-Encoding", "gzip"}}, gzipped(login),
                                      "application/json");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 200) << "a small compressed body is still read";
}

TEST_F(AbuseTest, AValidAccessCodeDoesNotClearTheWrongCodesGuessedBeforeIt) {
    const Json wrong{{"code", "WRONG234"}};
    const Json right{{"code", TestBackend::kAccessCode}};
    // Four wrong codes, then one right, then one more wrong: five wrong codes in all, which the
    // 429s that follow show is the limit.
    for (int attempt = 0; attempt < 4; ++attempt)
        EXPECT_EQ(backend.post("/api/login_by_code", wrong).status, 401);
    EXPECT_EQ(backend.post("/api/login_by_code", right).status, 200);
    EXPECT_EQ(backend.post("/api/login_by_code", wrong).status, 401) << "the fifth wrong code";

    EXPECT_EQ(backend.post("/api/login_by_code", wrong).status, 429);
    EXPECT_EQ(backend.post("/api/login_by_code", right).status, 429)
        << "the address waits, whichever code it sends";
    // Moving the test clock on by five minutes ends the wait without sleeping.
    backend.clock().advance(5min);
    EXPECT_EQ(backend.post("/api/login_by_code", right).status, 200);
}

TEST(ConcurrentSignInTest, WrongPasswordsSentAtOnceAreCheckedNoMoreOftenThanTheLimit) {
    // Slower hashing keeps the attempts overlapping, as with the real number of rounds.
    TestBackend backend(100'000);
    const Json wrong{{"email", TestBackend::kUserEmail}, {"password", "wrong-password"}};
    std::vector<std::future<int>> statuses;
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The lambda captures backend by reference; every future is waited on with get below,
        // before backend goes out of scope.
        statuses.push_back(std::async(std::launch::async,
                                      [&] { return backend.post("/api/login", wrong).status; }));
    }
    std::map<int, int> counts;
    for (auto& status : statuses)
        ++counts[status.get()];
    EXPECT_EQ(counts[401], 5) << "passwords checked";
    EXPECT_EQ(counts[429], 15) << "attempts refused unchecked";
}

TEST_F(AbuseTest, IdleAndHalfSentConnectionsDoNotKeepANewRequestWaiting) {
    // `held` keeps its connections open until the test ends, so the request below competes with
    // them.
    const HeldConnections held(backend.url(), 32, 16);
    httplib::Client client(backend.url());
    // Generous for a busy machine, yet far shorter than a wait for the held connections to time
    // out one after the other.
    client.set_connection_timeout(10s);
    client.set_read_timeout(10s);
    const auto answer = client.Get("/api/plans");
    ASSERT_TRUE(answer) << "no answer while other connections are held";
    EXPECT_EQ(answer->status, 200);
}

} // namespace
} // namespace zuvo::devbackend::test
