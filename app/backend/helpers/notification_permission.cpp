/*
 * Reports notification permission as granted and opens no settings page.
 */
#include "helpers/notification_permission.h"

QCoro::Task<bool> NotificationPermission::requestPermission() {
    co_return true;
}

QCoro::Task<bool> NotificationPermission::openSettings() {
    co_return false;
}
