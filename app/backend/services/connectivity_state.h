#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

// The platform's network connectivity state as a list of connection kinds: "wifi",
// "ethernet", "mobile", "bluetooth", "other", or "none" when there is no connection. Read
// from QNetworkInformation; where no back end loads (no network manager), there is no answer.
class ConnectivityState : public QObject {
    Q_OBJECT

public:
    static ConnectivityState& instance();

    // nullopt when the platform cannot tell.
    std::optional<QStringList> results() const;
    // True only when the platform says there is no connection at all.
    bool reportsOffline() const;

signals:
    void changed(const QStringList& results);

private:
    ConnectivityState();
};
