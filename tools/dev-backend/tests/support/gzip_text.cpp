/*
 * Builds gzip-compressed bytes for tests, either from one text or from a long run of one repeated
 * character that is produced a megabyte at a time, so the whole uncompressed body never has to
 * exist in memory. Both public functions feed a pull-style source into one deflate loop, which
 * stops when the source returns an empty view.
 */
#include "gzip_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <zlib.h>

namespace zuvo::devbackend::test {

namespace {

// Compresses what `next` hands out until it hands out nothing.
template <typename Source> std::string gzipFrom(Source next) {
    z_stream stream{};
    // Window bits 15 plus 16: a gzip wrapper rather than a zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("zlib cannot start");
    }
    std::string packed;
    char buffer[64 * 1024];
    int result = Z_OK;
    do {
        const std::string_view piece = next();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        // An empty piece is the end signal and switches to Z_FINISH, so an empty input text is
        // finished on the first round.
        const int flush = piece.empty() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            packed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END && result != Z_STREAM_ERROR);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("gzip failed");
    return packed;
}

} // namespace

std::string gzipped(std::string_view text) {
    bool given = false;
    // exchange returns the old flag, so the first call gets `text` and every later call gets an
    // empty view.
    return gzipFrom([&] { return std::exchange(given, true) ? std::string_view() : text; });
}

std::string gzippedRepeat(char c, std::size_t count) {
    const std::string piece(1024 * 1024, c);
    return gzipFrom([&] {
        const std::size_t take = std::min(count, piece.size());
        count -= take;
        return std::string_view(piece).substr(0, take);
    });
}

} // namespace zuvo::devbackend::test
