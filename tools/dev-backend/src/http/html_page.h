#pragma once

#include <string>
#include <string_view>

namespace zuvo::devbackend {

std::string escapeHtml(std::string_view text);

// A complete, self-contained page (inline style, no scripts) around `bodyHtml`, which the caller
// has already escaped where it carries data.
std::string htmlPage(std::string_view title, std::string_view bodyHtml);

} // namespace zuvo::devbackend
