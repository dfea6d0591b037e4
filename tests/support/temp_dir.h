#pragma once

#include <filesystem>
#include <string>

namespace zuvo::test_support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string utf8() const; // the path as UTF-8 text

private:
    std::filesystem::path path_;
};

} // namespace zuvo::test_support
