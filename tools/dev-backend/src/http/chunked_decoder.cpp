/*
 * Decodes a chunked body as it arrives, using a state machine: size line, chunk data, the line
 * ending after the data, trailer lines, then finished. Partial lines stay in line_ across feed
 * calls, so input may be split at any byte. dataBytes_ and trailerBytes_ carry the body and
 * trailer limits across all chunks.
 */
#include "http/chunked_decoder.h"

#include "http/field_syntax.h"
#include "http/http_error.h"

#include <algorithm>

namespace zuvo::devbackend {
namespace {

// A size line holds at most 16 hex digits and a few extensions.
constexpr std::size_t kMaxSizeLine = 1024;

HttpError malformedChunk() {
    return HttpError::badRequest("The chunked request body is malformed.");
}

HttpError trailerTooLarge() {
    return HttpError(431, "The request headers are too large.");
}

} // namespace

ChunkedDecoder::ChunkedDecoder(std::size_t maxDataBytes, std::size_t maxTrailerBytes)
    : maxDataBytes_(maxDataBytes), maxTrailerBytes_(maxTrailerBytes) {}

// The length check counts the line feed and runs before appending, so an over-long line is refused
// before it is stored. Without a line feed, all the remaining input is taken and false is
// returned.
bool ChunkedDecoder::collectLine(std::string_view input, std::size_t& used, std::size_t maxLength,
                                 HttpError (*whenLonger)()) {
    const std::size_t end = input.find('\n', used);
    const std::size_t stop = end == std::string_view::npos ? input.size() : end + 1;
    if (line_.size() + (stop - used) > maxLength)
        throw whenLonger();
    line_.append(input.substr(used, stop - used));
    used = stop;
    return end != std::string_view::npos;
}

std::string ChunkedDecoder::takeLine() {
    std::string line = std::move(line_);
    line_.clear();
    // Reached only after collectLine saw a line feed, so the line is not empty here. A bare LF
    // ending is accepted as well as CRLF.
    line.pop_back(); // the line feed
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void ChunkedDecoder::startChunk(std::string_view sizeLine) {
    std::uint64_t size = 0;
    std::size_t digits = 0;
    // Digits keep being read past the limit but stop being added. For example, with maxDataBytes
    // 1000, the size can pass 1000 by one more digit at most, so it stays below 16 × 1000 + 16.
    for (; digits < sizeLine.size() && hexDigitValue(sizeLine[digits]) >= 0; ++digits) {
        // Once past the limit the size only matters as "too large"; stop before it overflows.
        if (size <= maxDataBytes_)
            size = size * 16 + static_cast<std::uint64_t>(hexDigitValue(sizeLine[digits]));
    }
    const std::string_view rest = sizeLine.substr(digits);
    // A size line must start with a hex digit and may go on only with an extension or a blank.
    // "1a;x=y" reads as 26; "1ag" and ";1" are refused.
    if (digits == 0 ||
        (!rest.empty() && rest.front() != ';' && rest.front() != ' ' && rest.front() != '\t')) {
        throw malformedChunk();
    }
    // The 413 is thrown before any of the chunk's data is read.
    if (size > maxDataBytes_ - dataBytes_)
        throw HttpError(413, "The request body is too large.");
    chunkLeft_ = size;
    // A zero-size chunk is the last one and leads straight to the trailer.
    state_ = size == 0 ? State::trailer : State::data;
}

std::size_t ChunkedDecoder::feed(std::string_view input, const Sink& sink) {
    std::size_t used = 0;
    while (used < input.size() && state_ != State::finished) {
        switch (state_) {
        case State::sizeLine:
            if (collectLine(input, used, kMaxSizeLine, malformedChunk))
                startChunk(takeLine());
            break;
        case State::data: {
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunkLeft_, input.size() - used));
            sink(input.substr(used, take));
            used += take;
            dataBytes_ += take;
            chunkLeft_ -= take;
            if (chunkLeft_ == 0)
                state_ = State::dataEnd;
            break;
        }
        case State::dataEnd:
            if (collectLine(input, used, kMaxSizeLine, malformedChunk)) {
                // The line after chunk data must be empty (CRLF or LF); any other bytes mean the
                // stated size did not match the data.
                if (!takeLine().empty())
                    throw malformedChunk();
                state_ = State::sizeLine;
            }
            break;
        case State::trailer:
            // The allowance is the trailer bytes still left plus 2 for the line ending, since
            // trailerBytes_ counts fields without their endings. So the empty line that ends the
            // trailer can still fit once the allowance is used up.
            if (collectLine(input, used, maxTrailerBytes_ - trailerBytes_ + 2, trailerTooLarge)) {
                const std::string field = takeLine();
                trailerBytes_ += field.size();
                if (field.empty())
                    state_ = State::finished;
            }
            break;
        case State::finished:
            break;
        }
    }
    // Less than input.size() only when the body finished inside this input; bytes after the last
    // trailer line are left unused.
    return used;
}

} // namespace zuvo::devbackend
