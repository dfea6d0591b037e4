#pragma once

#include <windows.h>
#include <memory>

// Windows back end only: security descriptors that keep files and folders to the service, or
// share the data folder with its users.
namespace zuvo::platform::windows {

struct LocalFreeDeleter {
    void operator()(void* memory) const { LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalFreeDeleter>;

enum class Inheritance { None, FilesAndFolders };

// A protected DACL (nothing inherited from the parent) with full access for LocalSystem, the
// Administrators and this process's account; with FilesAndFolders, what is created inside
// gets the same. Null when the account cannot be read: callers never fall back to a wider one.
SecurityDescriptor ownerOnlyDescriptor(Inheritance inheritance);

// The data folder's descriptor: owned by this process's account; LocalSystem and the
// Administrators have full control of it and what is created in it; interactive users may list
// it and create files in it (no folders), and have full control of the files they created,
// none of the others'. Null when the account cannot be read.
SecurityDescriptor sharedDataDescriptor();

// True for the accounts that descriptor names: a folder they own was made by the service
// or an administrator, never by a user who could change its DACL back.
bool isOwnerOnlyAccount(PSID sid);

} // namespace zuvo::platform::windows
