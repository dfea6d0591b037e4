#pragma once

#include "platform/caller.h"

#include <windows.h>

// Windows back end only.
namespace zuvo::platform::windows {

// The client at the other end of a connected server instance of a pipe, once its request has
// been read (the system lets a server learn who its client is only then). Account, logon
// session and administrator come from the token the client opened the pipe with; the process
// and its image from the client's process id, provided that process began before
// `connectedAt` (a later one was only given the id of a client that has gone). An unknown
// caller (Caller::known() false) when the token cannot be read.
Caller pipeCaller(HANDLE pipe, const FILETIME& connectedAt);

} // namespace zuvo::platform::windows
