/*
 * Drives RequestParser directly. feed takes bytes and returns how many it used, complete and
 * request give the parsed result, and a refusal is thrown as HttpError carrying an HTTP status.
 * Well-formed requests are fed whole, in 7-byte pieces and one byte at a time, so boundaries fall
 * inside line endings, chunk sizes and bodies. Refused requests are fed whole and byte by byte, so
 * the refusal must come from whichever feed call sees the fault. Other tests cover query and field
 * lookup, stopping at a request's end, and the 100-continue state.
 */
#include "gzip_text.h"
#include "http/http_error.h"
#include "http/request_parser.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

// Feeds `wire` in pieces of `step` bytes, as a socket may deliver it; returns the bytes used.
std::size_t feedInPieces(RequestParser& parser, std::string_view wire, std::size_t step) {
    std::size_t used = 0;
    // Stops once the request is complete, or when the parser takes less than it was offered, which
    // means the request ended inside that piece.
    while (used < wire.size() && !parser.complete()) {
        const std::string_view piece = wire.substr(used, step);
        const std::size_t taken = parser.feed(piece);
        used += taken;
        if (taken < piece.size())
            break;
    }
    return used;
}

struct WellFormed {
    const char* name;
    std::string wire;
    const char* method;
    const char* path;
    std::string body;
};

class WellFormedRequestTest : public ::testing::TestWithParam<WellFormed> {};

TEST_P(WellFormedRequestTest, IsReadWholeOrInPieces) {
    const WellFormed& expected = GetParam();
    // For each step size, a fresh parser reads the same wire.
    for (const std::size_t step : {expected.wire.size(), std::size_t{7}, std::size_t{1}}) {
        RequestParser parser;
        EXPECT_EQ(feedInPieces(parser, expected.wire, step), expected.wire.size()) << step;
        ASSERT_TRUE(parser.complete()) << step;
        const HttpRequest& request = parser.request();
        EXPECT_EQ(request.method, expected.method);
        EXPECT_EQ(request.path, expected.path);
        EXPECT_EQ(request.body, expected.body);
    }
}

// In these cases %5F decodes to an underscore, and the chunked body is 3 bytes then 2, with an
// extension and a trailer the parser passes over. Bare line feeds and HTTP/1.0 are accepted, and
// empty lines before the request line are skipped. For gzip, Content-Length counts the compressed
// bytes while the body is the decompressed text.
INSTANTIATE_TEST_SUITE_P(
    Cases, WellFormedRequestTest,
    ::testing::Values(
        WellFormed{"no_body", "GET /api/plans HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/api/plans",
                   ""},
        WellFormed{"escaped_path", "GET /checkout/cs%5F1 HTTP/1.1\r\n\r\n", "GET", "/checkout/cs_1",
                   ""},
        WellFormed{"sized_body", "POST /api/login HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", "POST",
                   "/api/login", "{}"},
        WellFormed{"chunked_with_extension_and_trailer",
                   "POST /x HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3;ext=1\r\nabc\r\n"
                   "2\r\nde\r\n0\r\nX-Trailer: 1\r\n\r\n",
                   "POST", "/x", "abcde"},
        WellFormed{"line_feeds_only", "PUT /x HTTP/1.0\nContent-Length: 3\n\nabc", "PUT", "/x",
                   "abc"},
        WellFormed{"blank_lines_first", "\r\n\r\nDELETE /x/1 HTTP/1.1\r\n\r\n", "DELETE", "/x/1",
                   ""},
        WellFormed{"gzip_body",
                   "POST /x HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: " +
                       std::to_string(gzipped(R"({"a": 1})").size()) + "\r\n\r\n" +
                       gzipped(R"({"a": 1})"),
                   "POST", "/x", R"({"a": 1})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestParserTest, SplitsTheQueryAndFindsFieldsInAnyLetterCase) {
    RequestParser parser;
    // "a%20b+c" reads as "a b c" because both %20 and + stand for a space. "flag" has no '=' and
    // so gets an empty value. The field value has its surrounding blanks trimmed.
    const std::string wire =
        "GET /api/admin/users?page=2&search=a%20b+c&flag&&=x HTTP/1.1\r\nX-Authorization:  "
        "Bearer t \r\n\r\n";
    parser.feed(wire);
    ASSERT_TRUE(parser.complete());
    const HttpRequest& request = parser.request();
    EXPECT_EQ(request.queryValue("page"), "2");
    EXPECT_EQ(request.queryValue("search"), "a b c");
    EXPECT_EQ(request.queryValue("flag"), "");
    EXPECT_EQ(request.queryValue("missing"), std::nullopt);
    EXPECT_EQ(request.header("x-authorization"), "Bearer t");
}

TEST(RequestParserTest, StopsAtTheEndOfARequestAndLeavesTheNextOne) {
    const std::string first = "POST /a HTTP/1.1\r\nContent-Length: 1\r\n\r\nx";
    const std::string second = "GET /b HTTP/1.1\r\n\r\n";
    RequestParser parser;
    // Only the first request's bytes are used; the rest is left to the caller, and a new parser
    // reads it.
    EXPECT_EQ(parser.feed(first + second), first.size());
    EXPECT_EQ(parser.request().body, "x");
    RequestParser next;
    EXPECT_EQ(next.feed(second), second.size());
    EXPECT_EQ(next.request().path, "/b");
}

TEST(RequestParserTest, AsksForContinueOnlyWhileTheBodyIsToCome) {
    RequestParser parser;
    parser.feed("POST /x HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_TRUE(parser.headComplete());
    // awaitsContinue holds once the head is in and the body is still to come.
    EXPECT_TRUE(parser.awaitsContinue());
    parser.feed("{}");
    EXPECT_TRUE(parser.complete());
    EXPECT_FALSE(parser.awaitsContinue());
}

struct Refused {
    const char* name;
    std::string wire;
    int status;
};

class RefusedRequestTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedRequestTest, IsRefusedWithItsStatus) {
    for (const std::size_t step : {GetParam().wire.size(), std::size_t{1}}) {
        RequestParser parser;
        try {
            // Reaching the next line means every byte was taken without a throw.
            feedInPieces(parser, GetParam().wire, step);
            ADD_FAILURE() << "accepted, fed " << step << " bytes at a time";
        } catch (const HttpError& refusal) {
            EXPECT_EQ(refusal.status(), GetParam().status) << refusal.what();
        }
    }
}

// Content-Length is set from body.size(), so the length always matches and only the fields or the
// body can be at fault.
std::string withBody(const std::string& fields, const std::string& body) {
    return "POST /x HTTP/1.1\r\n" + fields + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// The head of a chunked request; the cases append their chunk lines after it.
constexpr const char* kChunked = "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";

// Joins times copies of text; two copies of "ab" give "abab".
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequestTest,
    ::testing::Values(
        Refused{"no_version", "GET /\r\n\r\n", 400},
        Refused{"double_blank", "GET  / HTTP/1.1\r\n\r\n", 400},
        Refused{"absolute_target", "GET http://x/ HTTP/1.1\r\n\r\n", 400},
        Refused{"other_version", "GET / HTTP/2.0\r\n\r\n", 505},
        Refused{"long_target", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        // Refused long before the line ends: the head never grows past its limit.
        Refused{"endless_request_line", "GET /" + std::string(1 << 20, 'a'), 414},
        Refused{"endless_field", "GET / HTTP/1.1\r\nX: " + std::string(1 << 20, 'a'), 431},
        Refused{"too_many_fields", "GET / HTTP/1.1\r\n" + repeated("X-A: 1\r\n", 101) + "\r\n",
                431},
        Refused{"folded_field", "GET / HTTP/1.1\r\nA: 1\r\n more\r\n\r\n", 400},
        Refused{"blank_before_colon", "GET / HTTP/1.1\r\nA : 1\r\n\r\n", 400},
        Refused{"stray_carriage_return", "GET / HTTP/1.1\r\nA: 1\r2\r\n\r\n", 400},
        Refused{"bad_length", "POST /x HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
        Refused{"lengths_disagree",
                "POST /x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        Refused{"length_and_chunked",
                "POST /x HTTP/1.1\r\nContent-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        Refused{"length_over_limit", "POST /x HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413},
        Refused{"length_out_of_range",
                "POST /x HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        Refused{"other_transfer_coding",
                "POST /x HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", 501},
        // Refused on the size line, before any of the chunk's data.
        Refused{"chunk_over_limit", std::string(kChunked) + "100001\r\n", 413},
        Refused{"chunk_size_overflow", std::string(kChunked) + "ffffffffffffffffffff\r\n", 413},
        Refused{"chunks_past_limit",
                std::string(kChunked) +
                    repeated("10000\r\n" + std::string(0x10000, 'a') + "\r\n", 17),
                413},
        Refused{"bad_chunk_size", std::string(kChunked) + "zz\r\n", 400},
        Refused{"chunk_without_end", std::string(kChunked) + "3\r\nabcX\r\n", 400},
        Refused{"endless_trailer", std::string(kChunked) + "0\r\nX: " + std::string(1 << 20, 'a'),
                431},
        Refused{"unknown_content_coding", withBody("Content-Encoding: br\r\n", "abc"), 415},
        Refused{"gzip_bomb",
                withBody("Content-Encoding: gzip\r\n", gzipped(std::string(4 << 20, ' '))), 413},
        Refused{"not_gzip", withBody("Content-Encoding: gzip\r\n", "plain text"), 400},
        Refused{
            "gzip_cut_short",
            withBody("Content-Encoding: gzip\r\n", gzipped(std::string(1000, 'a')).substr(0, 10)),
            400},
        Refused{"unknown_expectation", "POST /x HTTP/1.1\r\nExpect: magic\r\n\r\n", 417}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zuvo::devbackend::test
