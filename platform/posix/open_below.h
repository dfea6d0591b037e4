#pragma once

#include <filesystem>

// POSIX back end only: how a file below a folder is opened without following links.
namespace zuvo::platform::posix {

enum class Resolution {
    Best,          // the kernel's resolver where it has one, else the walk
    Kernel,        // openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS (Linux 5.6)
    ComponentWalk, // one openat with O_NOFOLLOW per name
};

// Opens `below` (relative, made only of plain names) read-only below the folder open at
// `folderFd`, following no link on the way: -1 with errno ELOOP when a name is a link, EXDEV
// when the path would leave the folder, or the error of the open. The file is opened
// non-blocking, so a FIFO does not wait for a writer.
int openBelow(int folderFd, const std::filesystem::path& below,
              Resolution resolution = Resolution::Best);

} // namespace zuvo::platform::posix
