#pragma once

#include <string>
#include <string_view>

namespace zuvo::devbackend::test {

// `text` compressed as a gzip stream, as a client sends a body with "Content-Encoding: gzip".
std::string gzipped(std::string_view text);

} // namespace zuvo::devbackend::test
