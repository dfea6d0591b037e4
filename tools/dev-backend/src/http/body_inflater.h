#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace zuvo::devbackend {

// Undoes a gzip or deflate (zlib) content coding piece by piece, never holding more output than
// its limit: a small compressed body cannot unpack into a large one.
class BodyInflater {
public:
    BodyInflater(); // throws std::runtime_error when zlib cannot start
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;
    ~BodyInflater();

    // Appends the inflated form of `input` to `out`. Throws HttpError 413 as soon as `out` would
    // grow past `limit`, 400 for data that is not a gzip or zlib stream or that follows its end.
    void inflate(std::string_view input, std::string& out, std::size_t limit);
    // Throws HttpError 400 when the stream stopped before its end.
    void finish() const;

private:
    std::unique_ptr<z_stream_s> stream_;
    bool ended_ = false;
};

} // namespace zuvo::devbackend
