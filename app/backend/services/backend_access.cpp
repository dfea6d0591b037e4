/*
 * Builds the process's backend objects in dependency order over one HTTP client. The backend
 * client is made first, then the session store, REST client and administration client, all sharing
 * that client, storage and base URL.
 */
#include "services/backend_access.h"

#include "services/http_client.h"

BackendAccess BackendAccess::create() {
    return create(Options{});
}

BackendAccess BackendAccess::create(Options options) {
    BackendAccess access;
    access.http = http_client::create();
    access.client = std::make_shared<ApiClient>(access.http, options.requestTimeout,
                                                std::move(options.network));
    // The session store is created before the REST and administration clients because both are
    // handed it.
    access.auth = AuthService::create({access.client, options.storage, options.baseUrl});
    access.api = ApiService::create({access.client, access.auth, options.storage, options.baseUrl});
    access.admin = AdminApiService::create({access.client, access.auth, options.storage,
                                            options.baseUrl, options.adminRequestTimeout});
    return access;
}
