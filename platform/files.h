#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zuvo::platform {

// Appends the bytes to the file in one write, creating it (owner read-write, group read)
// when missing; others may read and write it meanwhile. A link at the path is refused, not
// followed, and so (on Windows) is a file with a second name or one that another account
// owns: the folder may be open to others. False when it cannot be opened or written.
bool appendToFile(const std::filesystem::path& file, std::string_view bytes);

// The last `maxBytes` bytes of the regular file at `file`; empty when there is none. A link at
// the path is not followed: a privileged reader must not be led out of a folder others may
// write to.
std::string readRegularFileTail(const std::filesystem::path& file, std::size_t maxBytes);

// Size of the regular file at `file` in bytes; nullopt when there is none. A link at the path is
// not followed.
std::optional<std::uint64_t> regularFileSize(const std::filesystem::path& file);

struct FileBelowRead {
    enum class Outcome {
        Read,
        // Not below the folder, a link or junction on the way, not a regular file, or a file
        // with more than one name (a hard link may lead anywhere on the volume).
        Refused,
        TooLarge,
        Failed, // errorCode says why
    };
    Outcome outcome = Outcome::Failed;
    std::string bytes;           // when Read
    std::uint32_t errorCode = 0; // system error code when Failed

    static FileBelowRead read(std::string bytes) { return {Outcome::Read, std::move(bytes), 0}; }
    static FileBelowRead refused() { return {Outcome::Refused, {}, 0}; }
    static FileBelowRead tooLarge() { return {Outcome::TooLarge, {}, 0}; }
    static FileBelowRead failed(std::uint32_t errorCode) {
        return {Outcome::Failed, {}, errorCode};
    }
};

// Reads the whole file at the absolute path `file`, which must lie below `folder` (named as
// configured or by its resolved path), without following any link or junction from the folder
// down: others may write to the folder, and a privileged reader must not be led out of it, not
// even by a swap between a check and the read.
FileBelowRead readFileBelow(const std::filesystem::path& folder, const std::filesystem::path& file,
                            std::size_t maxBytes);

// Windows: makes `folder` the data folder that the service's users share: created when
// missing, owned by this process's account, with a protected DACL that gives LocalSystem and
// the Administrators full control and lets interactive users create files and change only the
// ones they created. An existing folder is taken over; a link or junction at the path, or
// anything but a folder, is refused (access denied). Returns 0 or a system error code.
// POSIX: nothing (the package's tmpfiles rule makes the folder); returns 0.
std::uint32_t prepareDataFolder(const std::filesystem::path& folder);

// Makes `folder` a folder that only this process's account can use (owner-only on POSIX;
// LocalSystem, the Administrators and the account on Windows), creating it when missing.
// Returns 0, or a system error code: a link, junction or anything but a folder at the path,
// and a folder owned by another account, are refused as access denied (5, the Windows code, on
// every system).
std::uint32_t preparePrivateFolder(const std::filesystem::path& folder);

// Replaces the file's contents with exactly these bytes. The file may carry credentials, so
// it is readable and writable by the current account only, plus the service's accounts:
// LocalSystem and the Administrators on Windows; on POSIX read access (an ACL entry) for the
// owner of the folder when that is another account: the service owns its data folder. The bytes go
// to a temporary file in the same folder that is then renamed over the old one, so readers see the
// old file or the new one, never a half-written one, and a link at the path is replaced, never
// written through. Returns false when any step failed (`errorCode`, when given, then says why); the
// old file is then left as it was.
bool writeTextFile(const std::filesystem::path& path, std::string_view text,
                   std::uint32_t* errorCode = nullptr);

} // namespace zuvo::platform
