/*
 * Builds a POSIX access ACL in the kernel's extended-attribute form, little-endian, and sets it on
 * an open file. aclEntry encodes one entry; grantFolderOwnerRead first stats the folder and does
 * nothing when the effective user already owns it, then writes five entries that grant that owner
 * read access and no more.
 */
#include "platform/posix/service_read_access.h"

#include "platform/posix/service_group.h"

#include <cstdint>
#include <endian.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zuvo::platform::posix {

namespace {

// Entries other than the named user's carry this id.
constexpr std::uint32_t kNoId = static_cast<std::uint32_t>(ACL_UNDEFINED_ID);

posix_acl_xattr_entry aclEntry(std::uint16_t tag, std::uint16_t permissions,
                               std::uint32_t id = kNoId) {
    return {htole16(tag), htole16(permissions), htole32(id)};
}

} // namespace

void grantFolderOwnerRead(int fd, const std::filesystem::path& folder) {
    struct stat info {};
    // An empty folder path means the current directory; a failed stat leaves the file as it is.
    if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || info.st_uid == geteuid()) {
        return;
    }
    const std::uint32_t owner = info.st_uid;
    // The kernel's own form, entries in the order it requires; the mask lets the named user
    // read and the owning group nothing.
    struct {
        posix_acl_xattr_header header;
        posix_acl_xattr_entry entries[5];
    } acl{{htole32(POSIX_ACL_XATTR_VERSION)},
          {aclEntry(ACL_USER_OBJ, ACL_READ | ACL_WRITE), aclEntry(ACL_USER, ACL_READ, owner),
           aclEntry(ACL_GROUP_OBJ, 0), aclEntry(ACL_MASK, ACL_READ), aclEntry(ACL_OTHER, 0)}};
    static_assert(sizeof acl == sizeof(posix_acl_xattr_header) + 5 * sizeof(posix_acl_xattr_entry));
    fsetxattr(fd, "system.posix_acl_access", &acl, sizeof acl, 0);
}

} // namespace zuvo::platform::posix
