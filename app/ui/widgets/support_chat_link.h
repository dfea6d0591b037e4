#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The support chat, where users get help, access codes and premium plans: a deployment
// setting (AppSettings::supportUrl), opened in the system's handler for its scheme.
class SupportChatLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    using QObject::QObject;

    static QUrl url();
    // A link that cannot be opened is ignored: there is nothing the user could do about it.
    Q_INVOKABLE static void open();
};
