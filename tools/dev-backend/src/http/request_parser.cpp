/*
 * Reads one request across any number of feed calls. feed hands each slice to the current stage:
 * feedHead gathers bytes in head_ until headEnd finds the blank line, then parseRequestHead fills
 * request_ and beginBody picks the framing and the next stage. Body bytes, counted or
 * chunk-decoded, pass through acceptBody, which applies the body limit and the inflater, and
 * finishBody marks the request done. head_, scannedUpTo_, bodyLeft_ and bodyBytesSent_ persist
 * between calls, so a request may be split at any byte.
 */
#include "http/request_parser.h"

#include "http/body_inflater.h"
#include "http/field_syntax.h"
#include "http/http_error.h"
#include "http/request_head_parser.h"

#include <algorithm>
#include <vector>

namespace zuvo::devbackend {
namespace {

// Method, blanks and version around the target of a request line.
constexpr std::size_t kRequestLineOverhead = 64;
// Nineteen digits allow at most 9999999999999999999, which is below the 18446744073709551615 of a
// 64-bit unsigned value, so the sum in contentLength cannot overflow.
constexpr std::size_t kMaxLengthDigits = 19;

HttpError bodyTooLarge() {
    return HttpError(413, "The request body is too large.");
}

bool hasField(const HeaderFields& fields, std::string_view name) {
    return findHeader(fields, name).has_value();
}

// The declared body length. Repeated fields must agree: two readers of the same bytes must never
// disagree on where a body ends.
std::uint64_t contentLength(const HeaderFields& fields) {
    const auto invalid = [] {
        return HttpError::badRequest("The request body length is invalid.");
    };
    const std::vector<std::string_view> values = listElements(fields, "Content-Length");
    if (values.empty())
        throw invalid();
    for (const std::string_view value : values) {
        // Each value must be plain digits and equal the first, so two fields both saying 5 give 5,
        // while 5 and 6, or "+5", are refused.
        if (value != values.front() || value.size() > kMaxLengthDigits ||
            !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
            throw invalid();
        }
    }
    std::uint64_t length = 0;
    // For "42": 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42.
    for (const char digit : values.front())
        length = length * 10 + static_cast<std::uint64_t>(digit - '0');
    return length;
}

// Finds the blank line that ends a head, looking from `from`; the offset just past it, or npos.
std::size_t headEnd(std::string_view head, std::size_t from) {
    for (std::size_t at = head.find('\n', from); at != std::string_view::npos;
         at = head.find('\n', at + 1)) {
        // For "GET / HTTP/1.1\r\n\r\n" the line feed at 15 is followed by CR LF at 16 and 17, so
        // 18 is returned.
        if (at + 1 < head.size() && head[at + 1] == '\n')
            return at + 2;
        if (at + 2 < head.size() && head[at + 1] == '\r' && head[at + 2] == '\n')
            return at + 3;
    }
    return std::string_view::npos;
}

} // namespace

RequestParser::RequestParser(RequestLimits limits) : limits_(limits) {}

RequestParser::~RequestParser() = default;

std::size_t RequestParser::feed(std::string_view input) {
    std::size_t used = 0;
    while (used < input.size() && stage_ != Stage::done) {
        const std::string_view rest = input.substr(used);
        switch (stage_) {
        case Stage::head:
            used += feedHead(rest);
            break;
        case Stage::sizedBody: {
            // The result is never more than rest.size(), so the cast back to size_t loses nothing.
            const auto take =
                static_cast<std::size_t>(std::min<std::uint64_t>(bodyLeft_, rest.size()));
            acceptBody(rest.substr(0, take));
            used += take;
            bodyLeft_ -= take;
            if (bodyLeft_ == 0)
                finishBody();
            break;
        }
        case Stage::chunkedBody:
            used += chunked_->feed(rest, [this](std::string_view data) { acceptBody(data); });
            // Once the last chunk is in, finishBody ends the loop, and bytes the decoder did not
            // use stay with the caller.
            if (chunked_->finished())
                finishBody();
            break;
        case Stage::done:
            break;
        }
    }
    return used;
}

std::size_t RequestParser::feedHead(std::string_view input) {
    started_ = true;
    std::size_t skipped = 0;
    // Skipping happens only while head_ is empty, so line endings inside a head are kept.
    if (head_.empty()) {
        // Blank lines before a request line are ignored: some clients end a body with one.
        while (skipped < input.size() && (input[skipped] == '\r' || input[skipped] == '\n'))
            ++skipped;
        input.remove_prefix(skipped);
    }
    // One byte beyond the limit is enough to know the head is too large.
    const std::size_t before = head_.size();
    // head_ never grows past maxHeadBytes + 1. With the default 32768, 32760 bytes already stored
    // and 100 offered, only 9 are appended.
    head_.append(input.substr(0, limits_.maxHeadBytes + 1 - before));
    // Scanning resumes at scannedUpTo_ rather than at the start of head_.
    const std::size_t end = headEnd(head_, scannedUpTo_);
    if (end == std::string::npos || end > limits_.maxHeadBytes) {
        // No line feed yet and more than maxTargetBytes + kRequestLineOverhead bytes (8192 + 64 =
        // 8256 by default) means the request line alone is too long.
        if (head_.find('\n') == std::string::npos &&
            head_.size() > limits_.maxTargetBytes + kRequestLineOverhead) {
            throw HttpError(414, "The request address is too long.");
        }
        if (head_.size() > limits_.maxHeadBytes)
            throw HttpError(431, "The request headers are too large.");
        // A line feed among the last two bytes may begin the blank line once more bytes arrive.
        scannedUpTo_ = head_.size() < 2 ? 0 : head_.size() - 2;
        return skipped + (head_.size() - before);
    }
    // Bytes past the blank line are cut off and not counted as used, so feed passes them to the
    // body stage in its next pass.
    head_.resize(end);
    parseRequestHead(head_, limits_, request_);
    beginBody();
    return skipped + (end - before);
}

void RequestParser::beginBody() {
    const HeaderFields& fields = request_.headers;
    if (hasField(fields, "Transfer-Encoding")) {
        const std::vector<std::string_view> codings = listElements(fields, "Transfer-Encoding");
        // Both framings together are refused rather than one being chosen.
        if (hasField(fields, "Content-Length"))
            throw HttpError::badRequest("The request body length is ambiguous.");
        // Only a lone "chunked" is taken; "gzip, chunked" gets 501.
        if (codings.size() != 1 || !equalsIgnoringCase(codings.front(), "chunked"))
            throw HttpError(501, "The transfer coding of the request body is not supported.");
        chunked_.emplace(limits_.maxBodyBytes, limits_.maxHeadBytes);
        stage_ = Stage::chunkedBody;
    } else if (hasField(fields, "Content-Length")) {
        bodyLeft_ = contentLength(fields);
        if (bodyLeft_ > limits_.maxBodyBytes)
            throw bodyTooLarge();
        // A declared length of zero completes the request at once.
        stage_ = bodyLeft_ > 0 ? Stage::sizedBody : Stage::done;
    } else {
        stage_ = Stage::done; // no framing, no body
    }
    // Expect is checked whether or not a body follows; any value but 100-continue gets 417.
    if (const auto expect = findHeader(fields, "Expect")) {
        if (!equalsIgnoringCase(withoutBlanks(*expect), "100-continue"))
            throw HttpError(417, "The expectation cannot be met.");
        expectsContinue_ = true;
    }
    // Without a body, Content-Encoding is never looked at.
    if (stage_ == Stage::done)
        return;
    chooseContentCoding();
}

void RequestParser::chooseContentCoding() {
    const std::vector<std::string_view> codings =
        listElements(request_.headers, "Content-Encoding");
    if (codings.empty() || (codings.size() == 1 && equalsIgnoringCase(codings[0], "identity")))
        return;
    // Exactly one of gzip, x-gzip or deflate is accepted; stacked codings such as "gzip, gzip" get
    // 415.
    const bool inflatable = codings.size() == 1 && (equalsIgnoringCase(codings[0], "gzip") ||
                                                    equalsIgnoringCase(codings[0], "x-gzip") ||
                                                    equalsIgnoringCase(codings[0], "deflate"));
    if (!inflatable)
        throw HttpError(415, "The content encoding of the request body is not supported.");
    inflater_ = std::make_unique<BodyInflater>();
}

void RequestParser::acceptBody(std::string_view data) {
    // The limit counts bytes as sent, before inflation; the inflater is given the same limit for
    // what it writes into request_.body.
    bodyBytesSent_ += data.size();
    if (bodyBytesSent_ > limits_.maxBodyBytes)
        throw bodyTooLarge();
    if (inflater_)
        inflater_->inflate(data, request_.body, limits_.maxBodyBytes);
    else
        request_.body.append(data);
}

void RequestParser::finishBody() {
    if (inflater_)
        inflater_->finish();
    stage_ = Stage::done;
}

} // namespace zuvo::devbackend
