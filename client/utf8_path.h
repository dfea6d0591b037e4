#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zuvo::client {

// std::filesystem::path from and to UTF-8 on every platform (a plain std::string would be
// read in the ANSI code page on Windows).
inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string pathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace zuvo::client
