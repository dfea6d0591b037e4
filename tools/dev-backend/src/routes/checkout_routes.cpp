/*
 * Runs a local checkout flow. The signed-in API `createCheckout` validates a price id and optional
 * return URLs. It then stores a 24-hour session under a random "cs_" id and answers with a link to
 * this backend's checkout page. The browser pages show, pay and cancel are reached by session id
 * alone. Pay moves an open session to "paid" and activates the plan through `activatePlan` with
 * source "stripe" and generated customer and subscription ids. Cancel marks the session "canceled"
 * unless it is already paid. Both then redirect to the stored return address.
 */
#include "backend_context.h"
#include "domain/plan_activation.h"
#include "http/html_page.h"
#include "http/http_error.h"
#include "http/router.h"
#include "http/url_origin.h"
#include "routes/routes.h"
#include "security/secure_random.h"
#include "storage/checkout_session_repository.h"
#include "storage/plan_repository.h"
#include "storage/user_repository.h"

#include <algorithm>
#include <cstdio>

namespace zuvo::devbackend {
namespace {

// 24 hours, in seconds: 86400.
constexpr std::int64_t kSessionLifetimeSeconds = 24 * 60 * 60;
// Shared by the field read and `isReturnUrl`, so an over-long URL is refused either way.
constexpr std::size_t kMaxUrlLength = 2048;

// Return addresses are followed by the browser after paying, so only absolute http(s) URLs
// without blanks or control characters are taken.
bool isReturnUrl(const std::string& url) {
    const std::string_view text(url);
    if (!text.starts_with("https://") && !text.starts_with("http://"))
        return false;
    return text.size() <= kMaxUrlLength &&
           std::none_of(text.begin(), text.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// The browser arrives from a payment with the user's trust, so it is sent back only to this
// backend's own pages or to an origin the operator allowed: anything else is an open redirect.
bool leadsToAllowedOrigin(const BackendContext& backend, const std::string& url) {
    // A URL whose origin cannot be parsed is refused.
    const auto origin = httpOrigin(url);
    if (!origin)
        return false;
    // Accepted when the origin equals the origin of `publicBaseUrl` or exactly matches an entry in
    // `returnOrigins`.
    return origin == httpOrigin(backend.publicBaseUrl) ||
           std::find(backend.returnOrigins.begin(), backend.returnOrigins.end(), *origin) !=
               backend.returnOrigins.end();
}

// Splits cents into whole units and two digits. For example, 1999 cents in "usd" with interval
// "month" gives "$19.99 / month", and "eur" gives "19.99 EUR / month".
std::string priceText(const PlanRecord& plan) {
    char amount[32];
    std::snprintf(amount, sizeof amount, "%lld.%02lld",
                  static_cast<long long>(plan.priceCents / 100),
                  static_cast<long long>(plan.priceCents % 100));
    std::string currency = plan.currency;
    std::transform(currency.begin(), currency.end(), currency.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // An empty currency is shown with a dollar sign, like USD.
    std::string text = currency == "USD" || currency.empty() ? "$" + std::string(amount)
                                                             : std::string(amount) + " " + currency;
    if (!plan.interval.empty())
        text += " / " + plan.interval;
    return text;
}

// 404 for an id with no session.
void notFoundPage(RequestContext& context) {
    context.html(404, htmlPage("Checkout not found",
                               "<h1>Checkout not found</h1><p class=\"muted\">This checkout "
                               "link is not valid. Start the purchase again from Zuvo VPN.</p>"));
}

// 410 for a session that is canceled, past its expiry or not open.
void expiredPage(RequestContext& context) {
    context.html(410,
                 htmlPage("Checkout expired",
                          "<h1>Checkout expired</h1><p class=\"muted\">This checkout has "
                          "expired or was canceled. Start the purchase again from Zuvo VPN.</p>"));
}

// An absent or empty URL returns nothing, and the caller then uses the backend's default page. A
// malformed URL and a foreign origin each add their own field error.
std::optional<std::string> readReturnUrl(const BackendContext& backend, RequestFields& fields,
                                         const std::string& key) {
    auto url = fields.optionalText(key, kMaxUrlLength);
    if (!url || url->empty())
        return std::nullopt;
    if (!isReturnUrl(*url)) {
        fields.addError(key, "The " + RequestFields::label(key) + " must be an http or https URL.");
        return std::nullopt;
    }
    if (!leadsToAllowedOrigin(backend, *url)) {
        fields.addError(key, "The " + RequestFields::label(key) +
                                 " must lead back to this service or to an allowed origin.");
        return std::nullopt;
    }
    return url;
}

void createCheckout(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const std::string priceId = fields.requiredText("price_id");
    const auto successUrl = readReturnUrl(backend, fields, "success_url");
    const auto cancelUrl = readReturnUrl(backend, fields, "cancel_url");
    fields.check();

    // The session id is drawn before the transaction; it is the only credential for the browser
    // pages.
    const std::string sessionId = "cs_" + randomToken(24);
    backend.database.transaction([&](Connection& connection) {
        // The plan is found by its Stripe price id, not by its own id.
        const auto plan = PlanRepository(connection).findByStripePriceId(priceId);
        if (!plan)
            throw HttpError::invalidField("price_id", "The selected price id is invalid.");
        // Free plans are refused because there is nothing to pay.
        if (!plan->isPaid())
            throw HttpError::invalidField("price_id",
                                          "The selected plan is free and needs no payment.");
        CheckoutSessionRecord session;
        session.id = sessionId;
        session.userId = context.caller().user.id;
        session.planId = plan->id;
        // Without a given return URL, the browser goes to this backend's own success or cancel
        // page.
        session.successUrl = successUrl.value_or(backend.publicBaseUrl + "/payment-success");
        session.cancelUrl = cancelUrl.value_or(backend.publicBaseUrl + "/payment-cancel");
        session.createdAt = backend.clock.nowSeconds();
        // The session stays usable until `createdAt` plus 86400 seconds.
        session.expiresAt = session.createdAt + kSessionLifetimeSeconds;
        CheckoutSessionRepository(connection).insert(session);
    });
    // The returned link points at this backend's checkout page, not at an outside payment service.
    context.json(
        200, Json{{"id", sessionId}, {"url", backend.publicBaseUrl + "/checkout/" + sessionId}});
}

void showCheckout(BackendContext& backend, RequestContext& context) {
    const std::string& id = context.pathText("session");
    struct View {
        CheckoutSessionRecord session;
        PlanRecord plan;
        UserRecord user;
    };
    const auto view =
        backend.database.transaction([&](Connection& connection) -> std::optional<View> {
            const auto session = CheckoutSessionRepository(connection).find(id);
            if (!session)
                return std::nullopt;
            return View{*session, *PlanRepository(connection).findById(session->planId),
                        *UserRepository(connection).findById(session->userId)};
        });
    if (!view)
        return notFoundPage(context);
    // "paid" is checked before expiry, so a paid session still shows its confirmation after it
    // expires.
    if (view->session.status == "paid") {
        return context.html(200, htmlPage("Payment complete",
                                          "<h1>Payment complete</h1><p class=\"muted\">Your "
                                          "plan is active. You can return to Zuvo VPN.</p>"));
    }
    // Expiry is inclusive: a session is expired when the current time is greater than or equal to
    // `expiresAt`. Any status other than "open" is also shown as expired.
    if (view->session.status != "open" || backend.clock.nowSeconds() >= view->session.expiresAt) {
        return expiredPage(context);
    }
    // The page names the account by email, or by name when the user has no email.
    const std::string account = view->user.email.value_or(view->user.name);
    // The session id comes from the path and goes into the form actions, so it is HTML-escaped.
    const std::string action = "/checkout/" + escapeHtml(id);
    context.html(
        200,
        htmlPage("Zuvo VPN checkout",
                 "<h1>" + escapeHtml(view->plan.name) +
                     "</h1>\n<p class=\"muted\">Zuvo VPN subscription for " + escapeHtml(account) +
                     "</p>\n<div class=\"price\">" + escapeHtml(priceText(view->plan)) +
                     "</div>\n<div class=\"actions\">\n<form method=\"post\" action=\"" + action +
                     "/pay\"><button class=\"pay\" type=\"submit\">Pay</button></form>\n"
                     "<form method=\"post\" action=\"" +
                     action +
                     "/cancel\"><button class=\"cancel\" "
                     "type=\"submit\">Cancel</button></form>\n</div>"));
}

void pay(BackendContext& backend, RequestContext& context) {
    const std::string& id = context.pathText("session");
    // Carries the result out of the transaction so the pages and the redirect are produced after
    // it ends.
    enum class Outcome { unknown, expired, paid };
    std::string successUrl;
    const Outcome outcome = backend.database.transaction([&](Connection& connection) {
        CheckoutSessionRepository sessions(connection);
        const auto session = sessions.find(id);
        if (!session)
            return Outcome::unknown;
        // The success URL is captured before the status checks, so a repeated press is also
        // redirected to it.
        successUrl = session->successUrl;
        // A second press of "Pay" (or a reload) must not charge twice.
        if (session->status == "paid")
            return Outcome::paid;
        const std::int64_t now = backend.clock.nowSeconds();
        // Uses the same rule as the page: any status other than "open", or a current time at or
        // past `expiresAt`, is refused.
        if (session->status != "open" || now >= session->expiresAt)
            return Outcome::expired;

        UserRecord user = *UserRepository(connection).findById(session->userId);
        const PlanRecord plan = *PlanRepository(connection).findById(session->planId);
        // A customer id is generated only when the user has none, and it is set on the copy passed
        // to `activatePlan`.
        if (!user.stripeCustomerId)
            user.stripeCustomerId = "cus_" + randomToken(12);
        activatePlan(connection, user, plan, now,
                     ActivationSource{"stripe", std::nullopt, "sub_" + randomToken(12)});
        // The session is marked paid in the same transaction as the activation.
        sessions.setStatus(id, "paid");
        return Outcome::paid;
    });
    if (outcome == Outcome::unknown)
        return notFoundPage(context);
    if (outcome == Outcome::expired)
        return expiredPage(context);
    // A new payment and a repeated one both end in a redirect to the stored success URL.
    context.redirect(successUrl);
}

void cancel(BackendContext& backend, RequestContext& context) {
    const std::string& id = context.pathText("session");
    const auto target =
        backend.database.transaction([&](Connection& connection) -> std::optional<std::string> {
            CheckoutSessionRepository sessions(connection);
            const auto session = sessions.find(id);
            if (!session)
                return std::nullopt;
            // A paid session is never marked canceled; the browser is sent to its success URL
            // instead.
            if (session->status == "paid")
                return session->successUrl;
            // There is no expiry check here, so an expired or already canceled session is also
            // marked canceled and sent to its cancel URL.
            sessions.setStatus(id, "canceled");
            return session->cancelUrl;
        });
    if (!target)
        return notFoundPage(context);
    context.redirect(*target);
}

} // namespace

// Only session creation needs a signed-in caller. The other routes are browser pages open to
// anyone.
void registerCheckoutRoutes(Router& router, BackendContext& backend) {
    router.add("POST", "/api/stripe/checkout", Access::signedIn,
               [&backend](RequestContext& c) { createCheckout(backend, c); });
    // The checkout pages are opened in the browser, which carries no bearer token: the
    // unguessable session id is what grants access to them.
    router.add("GET", "/checkout/{session}", Access::everyone,
               [&backend](RequestContext& c) { showCheckout(backend, c); });
    router.add("POST", "/checkout/{session}/pay", Access::everyone,
               [&backend](RequestContext& c) { pay(backend, c); });
    router.add("POST", "/checkout/{session}/cancel", Access::everyone,
               [&backend](RequestContext& c) { cancel(backend, c); });
    // Default landing pages, used when the checkout was created without return URLs.
    router.add("GET", "/payment-success", Access::everyone, [](RequestContext& c) {
        c.html(200, htmlPage("Payment successful",
                             "<h1>Payment successful</h1><p class=\"muted\">Thank you! Your plan "
                             "is active. You can return to Zuvo VPN.</p>"));
    });
    router.add("GET", "/payment-cancel", Access::everyone, [](RequestContext& c) {
        c.html(200, htmlPage("Payment canceled",
                             "<h1>Payment canceled</h1><p class=\"muted\">Nothing was charged. "
                             "You can return to Zuvo VPN.</p>"));
    });
}

} // namespace zuvo::devbackend
