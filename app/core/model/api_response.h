#pragma once

#include "model/json_map.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A complete HTTP response as the request paths hand it on, whatever its status.
struct ApiResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // names as sent
    QByteArray body;
    // The body outgrew the request path's size limit and was cut off; body is then empty.
    bool bodyTooLarge = false;

    // The first value of a header, matched without regard to case; empty when absent.
    QByteArray header(const QByteArray& name) const;

    // The body as text in the character set of its "Content-Type": the "charset" parameter
    // when present (an unknown name reads as Latin-1), else UTF-8 for "application/json" and
    // Latin-1 for anything else. Throws FormatException on bytes invalid in that set, and on
    // a body that was too large.
    QString text() const;
};
