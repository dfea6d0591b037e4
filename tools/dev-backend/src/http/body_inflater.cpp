#include "http/body_inflater.h"

#include "http/http_error.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <zlib.h>

namespace zuvo::devbackend {
namespace {

// Window bits 15 plus 32: zlib takes both the gzip and the zlib wrapper, as "deflate" bodies
// are sent with either in practice.
constexpr int kAnyWrapper = 15 + 32;

HttpError undecodable() {
    return HttpError::badRequest("The request body could not be decompressed.");
}

} // namespace

BodyInflater::BodyInflater() : stream_(std::make_unique<z_stream_s>()) {
    if (inflateInit2(stream_.get(), kAnyWrapper) != Z_OK)
        throw std::runtime_error("zlib cannot start");
}

BodyInflater::~BodyInflater() {
    inflateEnd(stream_.get());
}

void BodyInflater::inflate(std::string_view input, std::string& out, std::size_t limit) {
    if (input.empty())
        return;
    if (ended_)
        throw undecodable();
    std::array<char, 16 * 1024> buffer;
    stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_->avail_in = static_cast<uInt>(input.size());
    do {
        stream_->next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream_->avail_out = static_cast<uInt>(buffer.size());
        const uInt inputBefore = stream_->avail_in;
        const int result = ::inflate(stream_.get(), Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            throw undecodable();
        const std::size_t produced = buffer.size() - stream_->avail_out;
        if (produced == 0 && stream_->avail_in == inputBefore && inputBefore > 0)
            throw undecodable(); // no progress: the data cannot be inflated any further
        if (produced > limit - std::min(limit, out.size()))
            throw HttpError(413, "The request body is too large.");
        out.append(buffer.data(), produced);
        if (result == Z_STREAM_END) {
            ended_ = true;
            if (stream_->avail_in > 0)
                throw undecodable();
        }
        // A full output buffer may leave more output inside zlib even once the input is used up.
    } while (!ended_ && (stream_->avail_in > 0 || stream_->avail_out == 0));
}

void BodyInflater::finish() const {
    if (!ended_)
        throw undecodable();
}

} // namespace zuvo::devbackend
