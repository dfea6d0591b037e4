#include "support_chat_link.h"

#include "services/app_settings.h"

#include <QDesktopServices>

QUrl SupportChatLink::url() {
    // StrictMode makes a malformed setting give an invalid URL, which open() then refuses to hand
    // on.
    return QUrl(AppSettings::instance().supportUrl, QUrl::StrictMode);
}

bool SupportChatLink::open() {
    const QUrl link = url();
    return link.isValid() && QDesktopServices::openUrl(link);
}
