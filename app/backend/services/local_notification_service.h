#pragma once

#include <QCoroTask>

// Local notifications. The desktop needs no set-up for them and the UI posts none; start-up
// still initialises the client once, as on platforms that need it.
class LocalNotificationService {
public:
    // The first call initialises the client (which reports success at once here); later calls
    // do nothing.
    static QCoro::Task<> init();

    static bool isInitialized();
    // How many times the client was initialised in this run.
    static int clientInitializations();
};
