/*
 * Escapes %, _ and backslash with a backslash and wraps the text in %: 50%_a becomes %50\%\_a%.
 */
#include "storage/page_request.h"

namespace zuvo::devbackend {

std::string containsPattern(const std::string& search) {
    std::string pattern = "%";
    for (char c : search) {
        if (c == '%' || c == '_' || c == '\\')
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    pattern.push_back('%');
    return pattern;
}

} // namespace zuvo::devbackend
