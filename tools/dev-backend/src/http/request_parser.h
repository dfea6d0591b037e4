#pragma once

#include "http/chunked_decoder.h"
#include "http/http_request.h"
#include "http/request_limits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

class BodyInflater;

// Reads one HTTP/1.x request from bytes as they arrive, without a socket: the head, then a body
// framed by Content-Length or the chunked coding and, when sent gzip or deflate compressed,
// inflated. Nothing grows past the limits: a head over its limit is refused as soon as it is
// exceeded, a body as soon as its declared length, a chunk size or the inflated data passes the
// body limit. Refusals are HttpError exceptions (400, 413, 414, 415, 417, 431, 501, 505);
// after one the connection's framing is lost and it must be closed.
class RequestParser {
public:
    explicit RequestParser(RequestLimits limits = {});
    RequestParser(const RequestParser&) = delete;
    RequestParser& operator=(const RequestParser&) = delete;
    ~RequestParser();

    // Takes bytes from the front of `input` and returns how many it used. It stops at the end of
    // the request and leaves what follows (a pipelined request) to the caller.
    std::size_t feed(std::string_view input);

    // Some byte of the request has arrived.
    bool started() const { return started_; }
    bool headComplete() const { return stage_ != Stage::head; }
    bool complete() const { return stage_ == Stage::done; }
    // The head is in, asks for "100 Continue" and a body is still to come.
    bool awaitsContinue() const { return expectsContinue_ && stage_ != Stage::done; }

    // What has been read so far: after a refusal, whatever of the head was understood.
    const HttpRequest& request() const { return request_; }
    HttpRequest takeRequest() { return std::move(request_); }

private:
    enum class Stage { head, sizedBody, chunkedBody, done };

    std::size_t feedHead(std::string_view input);
    void beginBody();
    void chooseContentCoding();
    void acceptBody(std::string_view data);
    void finishBody();

    const RequestLimits limits_;
    Stage stage_ = Stage::head;
    bool started_ = false;
    std::string head_;
    std::size_t scannedUpTo_ = 0;
    std::uint64_t bodyLeft_ = 0;
    std::size_t bodyBytesSent_ = 0;
    std::optional<ChunkedDecoder> chunked_;
    std::unique_ptr<BodyInflater> inflater_;
    bool expectsContinue_ = false;
    HttpRequest request_;
};

} // namespace zuvo::devbackend
