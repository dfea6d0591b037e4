#pragma once

#include <string_view>

namespace zuvo::devbackend {

// Whether UTF-8 text holds a character that is not shown itself but changes how the text around
// it reads: C0 and C1 controls (NUL, tabs and line breaks among them), DEL, the line and
// paragraph separators, and the bidirectional marks, embeddings, overrides and isolates. A name
// with U+202E shows reversed in the console; a host with a line break breaks every line-based
// consumer. Bytes that are not UTF-8 count as hidden too.
bool containsHiddenCharacter(std::string_view utf8);

} // namespace zuvo::devbackend
