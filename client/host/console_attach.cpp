#include "client/host/console_attach.h"

#ifdef _WIN32
#include <windows.h>
#include <cstdio>
#include <io.h>
#endif

namespace zuvo::host {

#ifdef _WIN32

namespace {

// A stream the parent redirected (to a file, a pipe) is bound to a handle already and keeps it.
void writeToConsole(FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor >= 0 && _get_osfhandle(descriptor) >= 0) {
        return;
    }
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) == 0) {
        setvbuf(stream, nullptr, _IONBF, 0);
    }
}

} // namespace

Console attachConsole() {
    Console console = Console::none;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        console = Console::parent;
    } else if (IsDebuggerPresent() && AllocConsole()) {
        console = Console::created;
    } else {
        return Console::none;
    }
    writeToConsole(stdout);
    writeToConsole(stderr);
    return console;
}

#else

Console attachConsole() {
    return Console::none;
}

#endif

} // namespace zuvo::host
