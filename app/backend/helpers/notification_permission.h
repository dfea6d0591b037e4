#pragma once

#include <QCoroTask>

// The permission to post notifications. Desktop systems grant it to every program; there is
// no settings page of the system to open for it.
class NotificationPermission {
public:
    // True: granted, without asking the user.
    static QCoro::Task<bool> requestPermission();
    // False: nothing was opened.
    static QCoro::Task<bool> openSettings();
};
