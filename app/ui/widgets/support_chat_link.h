#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The support chat, where users get help, access codes and premium plans: a deployment
// setting (AppSettings::supportUrl), opened in the system's handler for its scheme. Every
// button that leads there opens it through here.
class SupportChatLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl url READ url CONSTANT)

public:
    using QObject::QObject;

    static QUrl url();
    // False when the address is not valid or nothing could open it; callers that can say so
    // tell the user.
    Q_INVOKABLE static bool open();
};
