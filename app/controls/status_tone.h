#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What a colour on a connection view means; M3Tokens.toneColor() turns it into the colour of
// the theme in force, so the views state meaning and the tokens choose colours that read well
// in both themes.
namespace StatusTone {
Q_NAMESPACE
QML_ELEMENT

enum class Tone {
    primary, // the product's accent: ready to connect, an open paid server
    success, // connected, free
    warning, // close to a limit, locked
    error,   // disconnecting, over a limit, refused
    neutral, // inactive
    plain,   // ordinary text
};
Q_ENUM_NS(Tone)

} // namespace StatusTone
