/*
 * Formats a byte count through the locale's byte formatting, with GB as its unit.
 */
#include "ui/admin/fmt_bytes.h"

#include "l10n/app_localizations.h"

QString fmtBytes(qint64 n) {
    return AppLocalizations::instance().format().bytes(static_cast<double>(n),
                                                       LocalizedFormat::ByteUnit::GB);
}
