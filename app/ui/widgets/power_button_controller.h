#pragma once

#include "status_tone.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class VpnProvider;

// The big power button's state and its tap: stop when connected, else check the internet,
// ask the backend whether this device may use the selected server, and connect. What the
// user must read comes out as messageRequested / subscriptionOffered; the view shows them.
class PowerButtonController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        VpnProvider* vpnProvider READ vpnProvider WRITE setVpnProvider NOTIFY vpnProviderChanged)
    // The signed-in user (AuthProvider.user, or a map of its JSON members), or null for a guest.
    Q_PROPERTY(QVariant user READ user WRITE setUser NOTIFY userChanged)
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

    VpnProvider* vpnProvider() const { return vpn_; }
    void setVpnProvider(VpnProvider* provider);
    QVariant user() const { return user_; }
    void setUser(const QVariant& user);

    bool connected() const;
    bool busy() const;
    bool disconnecting() const;
    StatusTone::Tone circleTone() const;
    StatusTone::Tone innerRingTone() const;

    // A tap on the button; ignored while busy.
    Q_INVOKABLE void tap();
    // The same, for callers that wait for the whole sequence.
    QCoro::Task<> tapped();

    // "There was a problem connecting to the selected server. Please try another server."
    static QString serverProblemText();

signals:
    void vpnProviderChanged();
    void userChanged();
    void appearanceChanged();
    // A short message, shown in place of the current one.
    void messageRequested(const QString& text);
    // The backend refused the connect for a reason a plan lifts: the message with a
    // "Subscribe" action that opens the subscription screen.
    void subscriptionOffered(const QString& message);

private:
    QCoro::Task<> checkAndConnect();
    void setChecking(bool checking);

    QPointer<VpnProvider> vpn_;
    QMetaObject::Connection vpnChanged_;
    QVariant user_;
    bool checking_ = false;
};
