/*
 * Canned backend answers for tests that script a TestHttpServer: the plan list, a user on the free
 * plan and an administrator on a paid plan, plus a helper that scripts the login answer and signs
 * an installation in with it. The JSON is raw bytes, served exactly as written here.
 */
#pragma once

#include "testing/test_http_server.h"
#include "testing/user_pages_installation.h"

#include <QByteArray>

namespace zuvo::test {

// The three sample plans as /api/plans answers them.
inline const QByteArray kScriptedPlans = R"({"plans":[
{"id":1,"key":"free","name":"Free","price_cents":0,"currency":"usd","interval":"month",
 "stripe_price_id":"","traffic_limit":10737418240,"devices_number":2},
{"id":2,"key":"premium_monthly","name":"Premium Monthly","price_cents":999,"currency":"usd",
 "interval":"month","stripe_price_id":"price_premium_monthly","traffic_limit":0,"devices_number":5},
{"id":3,"key":"premium_yearly","name":"Premium Yearly","price_cents":9999,"currency":"usd",
 "interval":"year","stripe_price_id":"price_premium_yearly","traffic_limit":0,"devices_number":5}]})";

// A user on the free plan.
inline const QByteArray kScriptedFreeUser =
    R"({"id":11,"uuid":"0b7c1f5e-3d57-4c53-9a0e-2f1f3b6a9c11","name":"Demo User",)"
    R"("email":"user@zuvo.test","active":true,"is_admin":false,"subscription":"free","plan_id":1})";

// An administrator whose monthly plan runs until mid-2030.
inline const QByteArray kScriptedPremiumUser =
    R"({"id":12,"uuid":"5e0f0c55-8f0a-4f43-b0f4-8a1a3c7d2e12","code":"DEMO2345",)"
    R"("name":"Layla Haddad","email":"layla@zuvo.test","active":true,"is_admin":true,)"
    R"("subscription":"active","plan_id":2,"stripe_customer_id":"cus_demo",)"
    R"("subscription_started_at":"2026-01-05T08:03:00Z",)"
    R"("subscription_ends_at":"2030-06-30T08:03:00Z",)"
    R"("subscription_renewed_at":"2026-02-05T08:03:00Z"})";

// Answers the sign-in with `user` and signs the installation in.
inline void signInScripted(TestHttpServer& server, UserPagesInstallation& app,
                           const QByteArray& user) {
    // The user object is spliced raw into the login answer, so `user` must be one JSON object; the
    // queued answer serves the first POST /api/login and then repeats for later ones, as the
    // server's routes do.
    server.on("POST", "/api/login",
              ScriptedResponse::json(200, R"({"accessToken":"access-1","refreshToken":"refresh-1",)"
                                          R"("expiresInMinutes":60,"user":)" +
                                              user + "}"));
    // The route is scripted before this call so the request it sends finds an answer rather than
    // an unscripted route's 404; the server compares no credentials.
    app.signIn(QStringLiteral("user@zuvo.test"), QStringLiteral("password-1"));
}

} // namespace zuvo::test
