#pragma once

#include <filesystem>

// POSIX back end only.
namespace zuvo::platform::posix {

// Lets the owner of `folder` read the owner-only file open at `fd` when that owner is another
// account, and nobody else: one ACL entry. The service owns its data folder, where clients
// leave it the engine's configuration, as the Windows back end grants the service's
// accounts. Without ACLs on the file system nothing changes.
void grantFolderOwnerRead(int fd, const std::filesystem::path& folder);

} // namespace zuvo::platform::posix
