#include "support_chat_link.h"

#include "services/app_settings.h"

#include <QDesktopServices>

QUrl SupportChatLink::url() {
    return QUrl(AppSettings::instance().supportUrl);
}

void SupportChatLink::open() {
    const QUrl link = url();
    if (link.isValid())
        QDesktopServices::openUrl(link);
}
