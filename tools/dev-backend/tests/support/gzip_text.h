#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuvo::devbackend::test {

// `text` compressed as a gzip stream, as a client sends a body with "Content-Encoding: gzip".
std::string gzipped(std::string_view text);

// `count` copies of `c` as a gzip stream, packed piece by piece: a large body never held whole.
std::string gzippedRepeat(char c, std::size_t count);

} // namespace zuvo::devbackend::test
