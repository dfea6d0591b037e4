/*
 * Opens the configured support address, refusing one that strict parsing leaves invalid.
 */
#include "ui/screens/support_chat.h"

#include "services/app_settings.h"

#include <QDesktopServices>
#include <QUrl>

namespace SupportChat {

bool open() {
    const QUrl address(AppSettings::instance().supportUrl, QUrl::StrictMode);
    return address.isValid() && QDesktopServices::openUrl(address);
}

} // namespace SupportChat
