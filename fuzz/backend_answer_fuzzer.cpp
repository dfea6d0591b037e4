// A backend answer as the UI module's request paths hand it on, through the body's character
// set, the JSON reader and the answer shapes the endpoints accept. Input layout:
//
//     status content-type    e.g. "422 application/json; charset=utf-8"
//     body                   the rest

#include "exceptions/api_exception.h"
#include "exceptions/format_exception.h"
#include "fuzz/fuzz_check.h"
#include "model/json_map_reader.h"
#include "services/api_response.h"
#include "services/api_service.h"
#include "services/status_translation.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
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

// The linear-time reader reads JSON as nlohmann's own parser does, short of its limits.
void compareWithNlohmann(const std::string& text) {
    try {
        const JsonMap read = JsonMapReader::parse(text);
        require(read == JsonMap::parse(text), "the reader builds what nlohmann's parser builds");
        require(JsonMapReader::parse(read.dump()) == read, "a printed answer reads back equal");
    } catch (const FormatException& error) {
        require(refusedForALimit(error) || !JsonMap::accept(text),
                "the reader refuses only what is not JSON or passes a limit");
    }
}

void decodeAsEndpointsDo(const ApiResponse& response) {
    try {
        JsonMap decoded = ApiService::_decodeJson(response);
        if (decoded.is_array()) {
            const std::size_t size = decoded.size();
            try {
                const auto maps = ApiService::_toMapList(std::move(decoded), response, "shape");
                require(maps.size() == size, "a list keeps every element");
            } catch (const ApiException& error) {
                require(error.type() == ApiErrorType::malformedResponse, "a bad list is malformed");
            }
        }
        (void)ApiService::_decodeObject(response);
    } catch (const ApiException& error) {
        require(error.type() == ApiErrorType::malformedResponse, "a bad answer is malformed");
    } catch (const FormatException&) {
        // The body is not text in its character set.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ApiResponse response = readResponse({reinterpret_cast<const char*>(data), size});

    try {
        const QString text = response.text();
        compareWithNlohmann(text.toStdString());
    } catch (const FormatException&) {
    }

    decodeAsEndpointsDo(response);

    const QString sentence = ApiService::_extractMessage(response, "fallback");
    require(!sentence.trimmed().isEmpty(), "a failure always has a sentence to show");
    try {
        ApiService::_throwForStatus(response, "fallback");
    } catch (const ApiException& error) {
        require(error.statusCode() == response.statusCode, "the status travels with the error");
        require(!error.message().isEmpty(), "every status has a sentence");
    }
    return 0;
}
