// A backend answer through the UI module's reading of it: the body's character set, the JSON
// reader, and the status translation with the backend's own sentence. Input layout:
//
//     status content-type    e.g. "422 application/json; charset=utf-8"
//     body                   the rest

#include "exceptions/api_exception.h"
#include "exceptions/format_exception.h"
#include "fuzz/fuzz_check.h"
#include "model/api_response.h"
#include "model/json_map_reader.h"
#include "model/status_translation.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using zuvo::fuzz::require;

ApiResponse readResponse(std::string_view input) {
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, lineEnd);
    ApiResponse response;
    const auto [statusEnd, error] =
        std::from_chars(line.data(), line.data() + line.size(), response.statusCode);
    if (error != std::errc()) {
        response.statusCode = 200;
    }
    line.remove_prefix(std::size_t(statusEnd - line.data()));
    response.headers.append({"Content-Type", QByteArray(line.data(), qsizetype(line.size()))});
    input.remove_prefix(std::min(lineEnd + 1, input.size()));
    response.body = QByteArray(input.data(), qsizetype(input.size()));
    return response;
}

// Refusals that only this reader makes; nlohmann's own parser takes such text.
bool refusedForALimit(const FormatException& error) {
    const std::string_view what = error.what();
    return what.find("nested deeper") != std::string_view::npos ||
           what.find("values") != std::string_view::npos ||
           what.find("names one member twice") != std::string_view::npos;
}

// The decoded body, or none when it is not text in its character set or not JSON. The linear
// time reader must read JSON as nlohmann's own parser does, short of its limits.
std::optional<JsonMap> decode(const ApiResponse& response) {
    std::string text;
    try {
        text = response.text().toStdString();
    } catch (const FormatException&) {
        return std::nullopt;
    }
    try {
        JsonMap read = JsonMapReader::parse(text);
        require(read == JsonMap::parse(text), "the reader builds what nlohmann's parser builds");
        require(JsonMapReader::parse(read.dump()) == read, "a printed answer reads back equal");
        return read;
    } catch (const FormatException& error) {
        require(refusedForALimit(error) || !JsonMap::accept(text),
                "the reader refuses only what is not JSON or passes a limit");
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ApiResponse response = readResponse({reinterpret_cast<const char*>(data), size});
    const std::optional<JsonMap> body = decode(response);

    std::optional<QString> sentence;
    if (body) {
        sentence = backendSentence(*body);
        require(!sentence || !sentence->trimmed().isEmpty(), "a backend sentence has text");
    }
    const StatusTexts texts{
        .validationFallback = QStringLiteral("fallback"),
        .unauthorizedTakesBackendSentence = response.statusCode % 2 == 0,
        .unauthorizedFallback = QStringLiteral("expired"),
        .tooManyRequests = QStringLiteral("wait"),
    };
    try {
        throwForStatus(
            response.statusCode, [&] { return sentence; }, texts);
    } catch (const ApiException& error) {
        require(error.statusCode() == response.statusCode, "the status travels with the error");
        require(!error.message().trimmed().isEmpty(), "every status has a sentence to show");
    }
    return 0;
}
