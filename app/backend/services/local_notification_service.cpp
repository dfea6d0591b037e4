#include "services/local_notification_service.h"

namespace {

bool g_initialized = false;
int g_clientInitializations = 0;

// The desktop's local-notifications client: nothing to set up, ready at once.
QCoro::Task<bool> initializeClient() {
    ++g_clientInitializations;
    co_return true;
}

} // namespace

QCoro::Task<> LocalNotificationService::init() {
    if (g_initialized)
        co_return;
    co_await initializeClient();
    g_initialized = true;
}

bool LocalNotificationService::isInitialized() {
    return g_initialized;
}

int LocalNotificationService::clientInitializations() {
    return g_clientInitializations;
}
