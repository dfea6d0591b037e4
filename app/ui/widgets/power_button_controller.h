#pragma once

#include "status_tone.h"
#include "vpn_view_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The big power button's state and its tap: stop when connected, else the connect with its
// checks (ConnectWithChecks). What the user must read comes out as messageRequested /
// subscriptionOffered; the view shows them.
class PowerButtonController : public VpnViewController {
    Q_OBJECT
    QML_ELEMENT
    // Connected: the state is connected or the engine is known to run.
    Q_PROPERTY(bool connected READ connected NOTIFY appearanceChanged)
    // The connection is changing (preparing, connecting, disconnecting) or this button's own
    // checks before a connect are running: the rings turn and taps are ignored.
    Q_PROPERTY(bool busy READ busy NOTIFY appearanceChanged)
    Q_PROPERTY(bool disconnecting READ disconnecting NOTIFY appearanceChanged)
    // Circle: success when connected, error while disconnecting, else primary.
    Q_PROPERTY(StatusTone::Tone circleTone READ circleTone NOTIFY appearanceChanged)
    // Inner ring of dots: error while disconnecting, else success.
    Q_PROPERTY(StatusTone::Tone innerRingTone READ innerRingTone NOTIFY appearanceChanged)

public:
    explicit PowerButtonController(QObject* parent = nullptr);

    bool connected() const;
    bool busy() const;
    bool disconnecting() const;
    StatusTone::Tone circleTone() const;
    StatusTone::Tone innerRingTone() const;

    // A tap on the button; ignored while busy.
    Q_INVOKABLE void tap();
    QCoro::Task<> tapAsync();

signals:
    void appearanceChanged();
    // A short message, shown in place of the current one.
    void messageRequested(const QString& text);
    // The backend refused the connect for a reason a plan lifts: the message with a
    // "Subscribe" action that opens the subscription screen.
    void subscriptionOffered(const QString& message);

private:
    QCoro::Task<> connectWithChecks();
    void setChecking(bool checking);
    void followProvider();

    QList<QMetaObject::Connection> vpnChanges_;
    bool checking_ = false;
};
