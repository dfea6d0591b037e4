#pragma once

#include "http/request_context.h"

namespace zuvo::devbackend {

struct BackendContext;

// Resolves the bearer token of a request ("Authorization", else "X-Authorization") to its user.
// No token, an unknown or expired one: 401. A disabled account: 403.
class RequestAuthenticator {
public:
    explicit RequestAuthenticator(BackendContext& backend) : backend_(backend) {}

    AuthenticatedCaller operator()(const RequestContext& context) const;

private:
    BackendContext& backend_;
};

// The bearer token of the request, or an empty text.
std::string bearerToken(const RequestContext& context);

} // namespace zuvo::devbackend
