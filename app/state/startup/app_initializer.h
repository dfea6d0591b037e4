#pragma once

#include <QCoroTask>

class SharedState;

// The one-time start-up sequence the home shell starts after its first frame: the VPN state
// restored, the remembered sign-in renewed, the selected server loaded, the engine asked
// whether it runs, the device registered, the internet watchdog started and the device usage
// loaded. A failed device registration or usage load is logged and the sequence goes on; any
// other failure ends it and reaches the caller.
class AppInitializer {
public:
    // The holders are looked up in `state`; the sequence ends quietly if one of them goes
    // while it waits.
    static QCoro::Task<> initialize(SharedState& state);
};
