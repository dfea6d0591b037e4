#pragma once

#include <memory>

class QNetworkAccessManager;

// The process's HTTP client object: made once at start-up and handed to everything that talks
// HTTP (backend calls, the session store, the tunnel probes). One object means one worker
// thread and one connection pool; destroying a client blocks the GUI thread on its thread.
namespace http_client {

// It keeps no cookies: the backend is reached with bearer tokens only, and nothing an answer
// sets may ride along on a later request. Deleted later, so the last owner may let go from inside
// one of its own replies.
std::shared_ptr<QNetworkAccessManager> create();

} // namespace http_client
