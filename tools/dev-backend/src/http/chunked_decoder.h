#pragma once

#include "http/http_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zuvo::devbackend {

// Undoes the chunked transfer coding as the bytes arrive. Chunk data goes to the sink; chunk
// extensions and trailer fields are read and dropped. Throws HttpError: 400 for malformed
// framing, 413 as soon as a chunk would take the data past `maxDataBytes` (before its data is
// read), 431 for trailer fields over `maxTrailerBytes`.
class ChunkedDecoder {
public:
    using Sink = std::function<void(std::string_view)>;

    ChunkedDecoder(std::size_t maxDataBytes, std::size_t maxTrailerBytes);

    // Takes bytes from the front of `input` and returns how many it used: all of them, unless the
    // body ended within them.
    std::size_t feed(std::string_view input, const Sink& sink);
    bool finished() const { return state_ == State::finished; }

private:
    enum class State { sizeLine, data, dataEnd, trailer, finished };

    // Moves bytes up to the next line feed into `line_`; true once the line is whole.
    // A longer line throws what `whenLonger` makes.
    bool collectLine(std::string_view input, std::size_t& used, std::size_t maxLength,
                     HttpError (*whenLonger)());
    // The collected line without its ending; empties `line_` for the next one.
    std::string takeLine();
    void startChunk(std::string_view sizeLine);

    const std::size_t maxDataBytes_;
    const std::size_t maxTrailerBytes_;
    State state_ = State::sizeLine;
    std::string line_;
    std::uint64_t chunkLeft_ = 0;
    std::size_t dataBytes_ = 0;
    std::size_t trailerBytes_ = 0;
};

} // namespace zuvo::devbackend
