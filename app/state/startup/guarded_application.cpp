/*
 * Wraps all event delivery so that an exception thrown by a receiver is reported through
 * ErrorCapture and does not leave notify.
 */
#include "startup/guarded_application.h"

#include "utils/error_capture.h"

#include <QEvent>
#include <QMetaEnum>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QGuiApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Taken before delivery: the handler may have destroyed the receiver by the time it throws.
    const QMetaObject* receiverType = receiver ? receiver->metaObject() : nullptr;
    const QEvent::Type eventType = event->type();
    try {
        return QGuiApplication::notify(receiver, event);
    } catch (...) {
        // valueToKey returns null for a type with no enum name, such as a custom event number; the
        // raw number is used then.
        const char* eventName = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
        ErrorCapture::reportUncaught(
            std::current_exception(),
            QStringLiteral("  while delivering %1 to %2")
                .arg(eventName ? QString::fromLatin1(eventName) : QString::number(eventType),
                     receiverType ? QString::fromLatin1(receiverType->className())
                                  : QStringLiteral("nothing")));
        // Returning true tells the event loop the event was handled.
        return true;
    }
}
