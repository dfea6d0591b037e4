/*
 * Fetches the server list from the API and keeps a scrambled copy in preferences. When the fetch
 * or parsing fails, getServers logs the failure and answers the cached list instead, and it
 * rethrows only when no cache is usable. The cache is a JSON array of each server's toJson,
 * encoded with SecurityKey and stored under kCacheKey.
 */
#include "providers/vpn/server_catalog.h"

#include "model/json_map_reader.h"
#include "providers/vpn/vpn_log.h"
#include "services/preferences.h"
#include "services/security_key.h"
#include "utils/exception_text.h"

#include <stdexcept>

namespace {

// Throws length_error on an oversized cache; loadCachedServers turns any exception from here into
// an empty list.
JsonMap parseCache(const QString& scrambled) {
    // Checked before anything is decoded: the scrambled form is longer than the text.
    if (scrambled.size() > ServerCatalog::kMaxCacheBytes)
        throw std::length_error("the cached server list is too large");
    const std::string text = SecurityKey::decodeWithKey(scrambled).toStdString();
    return JsonMapReader::parse(text);
}

} // namespace

ServerCatalog::ServerCatalog(std::shared_ptr<ApiService> api) : api_(std::move(api)) {}

QCoro::Task<QList<VpnServer>> ServerCatalog::getServers() const {
    // The shared pointer is copied so the API stays alive across the await.
    const std::shared_ptr<ApiService> api = api_;
    std::exception_ptr failure;
    try {
        auto fetch = api->fetchServers();
        const std::vector<JsonMap> items = co_await fetch;
        QList<VpnServer> servers;
        servers.reserve(qsizetype(items.size()));
        for (const JsonMap& item : items)
            servers.append(VpnServer::fromJson(item));
        // Each successful fetch replaces the cache, even when the list is empty.
        cacheServers(servers);
        co_return servers;
    } catch (...) {
        failure = std::current_exception();
    }
    vpn_log::failure(QStringLiteral("getServers"), failure);
    QList<VpnServer> cached = loadCachedServers();
    // An empty or unreadable cache rethrows the original fetch failure.
    if (cached.isEmpty())
        std::rethrow_exception(failure);
    co_return cached;
}

void ServerCatalog::cacheServers(const QList<VpnServer>& servers) {
    JsonMap list = JsonMap::array();
    for (const VpnServer& server : servers)
        list.push_back(server.toJson());
    Preferences::shared().setString(
        kCacheKey, SecurityKey::encodeWithKey(QString::fromStdString(list.dump())));
}

QList<VpnServer> ServerCatalog::loadCachedServers() {
    const std::optional<QString> stored = Preferences::shared().getString(kCacheKey);
    if (!stored || stored->isEmpty())
        return {};
    try {
        const JsonMap list = parseCache(*stored);
        // A cache that is not an array answers empty; an entry that is not an object throws, so
        // the whole cache is dropped rather than partly restored.
        if (!list.is_array())
            return {};
        QList<VpnServer> servers;
        servers.reserve(qsizetype(list.size()));
        for (const JsonMap& item : list) {
            if (!item.is_object())
                throw std::invalid_argument("a cached server is not an object");
            servers.append(VpnServer::fromJson(item));
        }
        return servers;
    } catch (...) {
        vpn_log::debug("Failed to restore cached servers: " +
                       exceptionText(std::current_exception()));
    }
    return {};
}
