#pragma once

#include "status_tone.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// How full a traffic allowance is: the bar of the status card and of each server card.
class TrafficMeter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // At or above this fraction the bar turns to warning, then to error.
    static constexpr double kWarningFraction = 0.7;
    static constexpr double kErrorFraction = 0.95;

    // used / limit clamped to 0..1 while the limit is above 0; 0 without a limit (null,
    // undefined, 0 or below), so an unknown allowance shows an empty bar.
    Q_INVOKABLE static double fraction(const QVariant& used, const QVariant& limit);
    // success below 0.7, warning below 0.95, error from there on.
    Q_INVOKABLE static StatusTone::Tone usageTone(double fraction);
};
