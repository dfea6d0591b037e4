/*
 * Declares the presenter QML drives: the view writes server, selected, runningHere and busy and
 * reads the rest. All of them share the single changed signal, so any input change makes the view
 * re-read every derived value.
 */
#pragma once

#include "providers/server_view.h"
#include "status_tone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What one row of the servers screen shows for a server: which servers may be chosen, the
// avatar, the traffic bar, the payment badge and the connect button.
class ServerCardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ServerView server READ server WRITE setServer NOTIFY changed)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY changed)
    Q_PROPERTY(bool runningHere READ runningHere WRITE setRunningHere NOTIFY changed)
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed)

    Q_PROPERTY(QString name READ name NOTIFY changed)
    // The name's first character in upper case, "?" for an empty name.
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    // Available, or not a paid server.
    Q_PROPERTY(bool selectable READ selectable NOTIFY changed)
    Q_PROPERTY(StatusTone::Tone avatarTone READ avatarTone NOTIFY changed)
    Q_PROPERTY(double trafficFraction READ trafficFraction NOTIFY changed)
    Q_PROPERTY(StatusTone::Tone trafficTone READ trafficTone NOTIFY changed)
    Q_PROPERTY(Badge badge READ badge NOTIFY changed)
    Q_PROPERTY(StatusTone::Tone badgeTone READ badgeTone NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(ButtonLabel buttonLabel READ buttonLabel NOTIFY changed)

public:
    // free for any server that is not paid; open and locked split the paid servers by
    // availability.
    enum class Badge { free, open, locked };
    Q_ENUM(Badge)
    enum class ButtonLabel { connect, stop, progress };
    Q_ENUM(ButtonLabel)

    explicit ServerCardPresenter(QObject* parent = nullptr);

    // setServer compares with operator== before storing, so setting an equal server emits nothing.
    const ServerView& server() const { return server_; }
    void setServer(const ServerView& server);
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool runningHere() const { return runningHere_; }
    void setRunningHere(bool runningHere);
    bool busy() const { return busy_; }
    void setBusy(bool busy);

    QString name() const;
    QString initial() const;
    bool isPaid() const;
    bool isAvailable() const;
    bool isFree() const;
    bool selectable() const;
    StatusTone::Tone avatarTone() const;
    double trafficFraction() const;
    StatusTone::Tone trafficTone() const;
    Badge badge() const;
    StatusTone::Tone badgeTone() const;
    bool buttonEnabled() const;
    ButtonLabel buttonLabel() const;

signals:
    // The only notify signal: inputs and derived properties alike use it.
    void changed();

private:
    ServerView server_;
    // All three flags start false, so a fresh card shows the connect label with its button
    // disabled.
    bool selected_ = false;
    bool runningHere_ = false;
    bool busy_ = false;
};
