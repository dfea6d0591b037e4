#pragma once

#include "model/vpn_server.h"
#include "services/api_service.h"

#include <QCoroTask>
#include <QList>
#include <memory>

// The backend's server list with a scrambled copy of the last good one in the preferences, so
// the client still works while the backend cannot be reached.
class ServerCatalog {
public:
    static inline const QString kCacheKey = QStringLiteral("cached_servers");
    // A cache larger than this is not ours and reads as empty.
    static constexpr qsizetype kMaxCacheBytes = 8 * 1024 * 1024;

    explicit ServerCatalog(std::shared_ptr<ApiService> api);

    // The backend's list (cached on the way), else the cached one; fails with the backend's
    // failure only when there is no cached list.
    QCoro::Task<QList<VpnServer>> getServers() const;

    static void cacheServers(const QList<VpnServer>& servers);
    // Possibly empty; never fails: a damaged cache reads as empty.
    static QList<VpnServer> loadCachedServers();

private:
    std::shared_ptr<ApiService> api_;
};
