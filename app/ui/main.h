#pragma once

#include "app_root.h"

#include <memory>

// The UI module's start-up, run once by the program that hosts it, after it has created the
// application object (a GuardedApplication): the error capture installed, UI logging switched
// off, the six shared state holders created, the local notifications set up, the theme and
// VPN state restored in the background, and the frame loaded hidden (the host shows it with
// its first frame). Throws std::runtime_error when the frame cannot be created.
std::unique_ptr<AppRoot> startApp(AppRoot::Options options = {});
