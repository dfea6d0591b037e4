/*
 * Turns the text of a request head into an HttpRequest. The first line is split at its two blanks
 * into method, target and version, the target's path and query are percent-decoded, and each later
 * line up to the blank one becomes a header field. Every broken rule throws an HttpError, and
 * malformed builds the 400 ones.
 */
#include "http/request_head_parser.h"

#include "http/field_syntax.h"
#include "http/http_error.h"

#include <algorithm>
#include <string_view>

namespace zuvo::devbackend {
namespace {

// A method that is a valid token but longer than this is still a malformed line.
constexpr std::size_t kMaxMethodLength = 32;

HttpError malformed(const std::string& what) {
    return HttpError::badRequest("The request " + what + " is malformed.");
}

// These are the token characters of HTTP. A blank is not among them, so a header name with a blank
// before its colon fails isToken.
bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, isTokenCharacter);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Control characters other than a tab have no place in a head line; a stray CR or NUL could
// make two readers of the same bytes disagree on where a line ends.
bool hasControlCharacter(std::string_view line) {
    return std::ranges::any_of(line, [](char c) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as control characters
        // where char is signed.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

// The next line of `head` without its line ending; `head` moves past it.
std::string_view nextLine(std::string_view& head) {
    // Without a line feed, the whole rest is the line and head becomes empty. For "GET /
    // HTTP/1.1\r\nHost: a" the line is "GET / HTTP/1.1" and head is left at "Host: a".
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    // Only one final CR is dropped; a CR elsewhere stays in the line and hasControlCharacter
    // refuses it.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Returns the minor version. Another well-formed version such as "HTTP/2.0" gets 505; anything
// else, like "HTTP/1.10", gets a 400.
int parseVersion(std::string_view version) {
    if (version == "HTTP/1.1")
        return 1;
    if (version == "HTTP/1.0")
        return 0;
    const bool wellFormed = version.size() == 8 && version.starts_with("HTTP/") &&
                            isDigit(version[5]) && version[6] == '.' && isDigit(version[7]);
    if (wellFormed)
        throw HttpError(505, "The HTTP version is not supported.");
    throw malformed("line");
}

void parseTarget(std::string_view target, HttpRequest& request) {
    // Only the origin form ("/path?query") reaches this server; no proxy forms.
    if (target.empty() || target.front() != '/')
        throw malformed("target");
    const std::size_t mark = target.find('?');
    request.path = percentDecoded(target.substr(0, mark), false);
    if (mark == std::string_view::npos)
        return;
    std::string_view query = target.substr(mark + 1);
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
        // Empty pairs, as between the two ampersands of "a=1&&b=2", are skipped.
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        // Splitting comes before decoding, so "%26" stays inside its value. "a=b=c" gives ("a",
        // "b=c") and a bare "a" gives ("a", "").
        request.query.emplace_back(
            percentDecoded(pair.substr(0, equals), true),
            equals == std::string_view::npos ? "" : percentDecoded(pair.substr(equals + 1), true));
    }
}

void parseRequestLine(std::string_view line, const RequestLimits& limits, HttpRequest& request) {
    const std::size_t first = line.find(' ');
    // Without a first blank, second stays npos and the line is refused. For "GET /a HTTP/1.1",
    // first is 3, second is 6 and the target is "/a".
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        throw malformed("line");
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    if (!isToken(method) || method.size() > kMaxMethodLength)
        throw malformed("line");
    // The target length is checked before the version, so an over-long target gets 414 even with a
    // bad version.
    if (target.size() > limits.maxTargetBytes)
        throw HttpError(414, "The request address is too long.");
    request.minorVersion = parseVersion(line.substr(second + 1));
    request.method = method;
    request.target = target;
    parseTarget(target, request);
}

} // namespace

std::string percentDecoded(std::string_view text, bool plusIsBlank) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two hex digits after "%": "%41" becomes 4 * 16 + 1 = 65, which is "A",
        // while "%zz" or a "%4" at the end is copied unchanged.
        if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            decoded.push_back(
                static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else {
            // A "+" becomes a blank only in a query; in a path it stays as it is.
            decoded.push_back(plusIsBlank && c == '+' ? ' ' : c);
        }
    }
    return decoded;
}

void parseRequestHead(std::string_view head, const RequestLimits& limits, HttpRequest& request) {
    const std::string_view requestLine = nextLine(head);
    if (hasControlCharacter(requestLine))
        throw malformed("line");
    parseRequestLine(requestLine, limits, request);
    while (!head.empty()) {
        const std::string_view line = nextLine(head);
        if (line.empty())
            break; // the blank line that ends the head
        // A continuation line (obsolete folding) is refused rather than guessed at.
        if (isBlank(line.front()) || hasControlCharacter(line))
            throw malformed("header");
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)))
            throw malformed("header");
        // Fields are counted before adding, so with the default limit of 100 the 101st field
        // throws 431.
        if (request.headers.size() == limits.maxHeaderFields)
            throw HttpError(431, "The request headers are too large.");
        request.headers.push_back(HeaderField{std::string(line.substr(0, colon)),
                                              std::string(withoutBlanks(line.substr(colon + 1)))});
    }
}

} // namespace zuvo::devbackend
