/*
 * Writes the text plus a line feed in one call, to the Windows debugger output or to standard
 * error elsewhere.
 */
#include "client/debug_output.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#endif

namespace zuvo::client {

void writeDebugOutput(std::string_view text) {
    std::string line(text);
    line += '\n';
#ifdef _WIN32
    OutputDebugStringA(line.c_str());
#else
    std::fwrite(line.data(), 1, line.size(), stderr);
#endif
}

} // namespace zuvo::client
