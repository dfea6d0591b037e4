/*
 * Drives the backend's checkout flow. /api/stripe/checkout creates a session whose url is a page
 * served by the backend itself, and the tests fetch that page and post to its pay and cancel forms
 * as a browser would. Paying activates the user's plan and records a history entry. Canceling, or
 * waiting a day, makes the session unpayable. Return URLs are checked against the backend's own
 * origin and the allowed list given to TestBackend.
 */
#include "test_backend.h"
#include "time_text.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

using namespace std::chrono_literals;

class CheckoutTest : public ::testing::Test {
protected:
    TestBackend backend;
    // Members initialise in declaration order, so backend exists before this line signs in the
    // seeded user, once per test.
    std::string user = backend.userToken();

    // Starts a checkout of the monthly plan and returns the path of its page.
    std::string startCheckout() {
        const HttpAnswer answer =
            backend.post("/api/stripe/checkout",
                         Json{{"price_id", "price_premium_monthly"},
                              {"success_url", backend.url() + "/payment-success"},
                              {"cancel_url", backend.url() + "/payment-cancel"}},
                         user);
        EXPECT_EQ(answer.status, 200) << answer.text;
        // value with a default keeps a missing url from throwing; the starts_with check then fails
        // instead.
        const std::string url = answer.body.value("url", "");
        EXPECT_TRUE(url.starts_with(backend.url() + "/checkout/")) << url;
        // Strips the origin so the path can be passed to fetch together with backend.url().
        return url.substr(backend.url().size());
    }
};

TEST_F(CheckoutTest, PayingActivatesThePlanForOneIntervalAndRecordsIt) {
    const std::string page = startCheckout();
    // The page is plain HTML, so the checks look for the plan name, the formatted price and the
    // text of the pay button.
    const HttpAnswer shown = fetch(backend.url(), "GET", page);
    ASSERT_EQ(shown.status, 200);
    EXPECT_NE(shown.text.find("Premium Monthly"), std::string::npos);
    EXPECT_NE(shown.text.find("$9.99 / month"), std::string::npos);
    EXPECT_NE(shown.text.find(">Pay<"), std::string::npos);

    // The recorded start must equal this instant exactly, so the clock must not move between this
    // read and the pay request.
    const std::int64_t paidAt = backend.clock().nowSeconds();
    const HttpAnswer paid =
        fetch(backend.url(), "POST", page + "/pay", "", "", "application/x-www-form-urlencoded");
    EXPECT_EQ(paid.status, 303);
    ASSERT_TRUE(paid.headers.count("Location"));
    EXPECT_EQ(paid.headers.find("Location")->second, backend.url() + "/payment-success");
    // A second press (or a reload of the form) charges nothing more.
    EXPECT_EQ(fetch(backend.url(), "POST", page + "/pay").status, 303);

    const Json me = backend.get("/api/me", user).body;
    EXPECT_EQ(me["subscription"], "active");
    EXPECT_EQ(me["plan_id"], 2);
    EXPECT_EQ(me["subscription_started_at"], isoTimestamp(paidAt));
    // The end is one calendar month after the start, not a fixed number of days. The expected text
    // is a fixed timestamp, so it depends on the test clock starting at a known instant.
    EXPECT_EQ(me["subscription_ends_at"], "2030-02-15T10:00:00Z") << "one calendar month";

    const Json history = backend.get("/api/account/subscription-history", user).body["data"];
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["plan_name"], "Premium Monthly");
    EXPECT_EQ(history[0]["subscription"], "active");
    EXPECT_EQ(history[0]["payment_type"], "stripe");
    EXPECT_EQ(history[0]["ends_at"], me["subscription_ends_at"]);

    // Server 4 is refused to free users in the access-status tests, so can_start being true shows
    // the paid plan took effect.
    const HttpAnswer access = backend.post("/api/device/access-status",
                                           Json{{"device_uid", "d"}, {"server_id", 4}}, user);
    EXPECT_EQ(access.body["can_start"], true) << access.text;
}

TEST_F(CheckoutTest, CancelingRedirectsAndTheSessionCanNoLongerBePaid) {
    const std::string page = startCheckout();
    // Cancel also answers a 303, to the cancel URL. A later pay attempt gets 410 and the
    // subscription stays free.
    const HttpAnswer canceled = fetch(backend.url(), "POST", page + "/cancel");
    EXPECT_EQ(canceled.status, 303);
    EXPECT_EQ(canceled.headers.find("Location")->second, backend.url() + "/payment-cancel");
    EXPECT_EQ(fetch(backend.url(), "POST", page + "/pay").status, 410);
    EXPECT_EQ(backend.get("/api/me", user).body["subscription"], "free");
}

TEST_F(CheckoutTest, SessionsExpireAfterADay) {
    const std::string page = startCheckout();
    // 25 hours passes the one-day lifetime. An expired session answers 410 for both its page and
    // its pay form, while an id that was never issued answers 404.
    backend.clock().advance(25h);
    EXPECT_EQ(fetch(backend.url(), "GET", page).status, 410);
    EXPECT_EQ(fetch(backend.url(), "POST", page + "/pay").status, 410);
    EXPECT_EQ(fetch(backend.url(), "GET", "/checkout/cs_unknown").status, 404);
}

TEST_F(CheckoutTest, RefusesBadRequests) {
    // Each bad body names the field that must appear among the errors: a missing or unknown price,
    // a success URL with a non-http scheme, or a cancel URL containing a blank.
    struct Case {
        Json body;
        const char* field;
    };
    for (const Case& bad :
         {Case{Json::object(), "price_id"}, Case{Json{{"price_id", "price_unknown"}}, "price_id"},
          Case{Json{{"price_id", "price_premium_monthly"}, {"success_url", "javascript:alert(1)"}},
               "success_url"},
          Case{Json{{"price_id", "price_premium_monthly"}, {"cancel_url", "http://a b"}},
               "cancel_url"}}) {
        const HttpAnswer answer = backend.post("/api/stripe/checkout", bad.body, user);
        EXPECT_EQ(answer.status, 422) << bad.body.dump();
        EXPECT_TRUE(answer.body["errors"][bad.field].is_array()) << answer.text;
    }
    // A valid body without a token is refused with 401.
    EXPECT_EQ(
        backend.post("/api/stripe/checkout", Json{{"price_id", "price_premium_monthly"}}).status,
        401);
}

// After paying, the browser goes where the checkout says: only this backend's own pages and the
// origins its operator allowed may be named there.
TEST(CheckoutReturnTest, ReturnsOnlyToItsOwnOriginOrAnAllowedOne) {
    // The list names the one extra origin that may be returned to, with its default port written
    // out.
    TestBackend backend(1000, {"https://shop.zuvo.example:443"});
    const std::string user = backend.userToken();
    const std::string own = backend.url();
    // Same scheme and host as the backend but port 1, showing that the port is part of the origin.
    const std::string otherPort = own.substr(0, own.rfind(':')) + ":1";
    struct Return {
        std::string url;
        bool taken;
    };
    // Taken: the backend's own pages, and the allowed origin with or without port 443 and in any
    // letter case. Refused: other hosts, another port, plain http, a host that merely begins with
    // the allowed one, URLs whose @ moves the real host elsewhere, and an escaped slash before @.
    for (const Return& target : {
             Return{own + "/payment-success", true},
             Return{"https://shop.zuvo.example/thanks?order=1", true},
             Return{"https://Shop.Zuvo.Example:443", true},
             Return{"https://evil.example/", false},
             Return{"https://shop.zuvo.example:8443/", false},
             Return{"http://shop.zuvo.example/", false},
             Return{"https://shop.zuvo.example.evil.example/", false},
             Return{otherPort + "/payment-success", false},
             Return{own + "@evil.example/", false},
             Return{"https://evil.example\\@shop.zuvo.example/", false},
             Return{"https://shop.zuvo.example%2F@evil.example/", false},
         }) {
        // Both return fields are held to the same rule.
        for (const char* field : {"success_url", "cancel_url"}) {
            SCOPED_TRACE(std::string(field) + " " + target.url);
            const HttpAnswer answer = backend.post(
                "/api/stripe/checkout",
                Json{{"price_id", "price_premium_monthly"}, {field, target.url}}, user);
            if (!target.taken) {
                EXPECT_EQ(answer.status, 422) << answer.text;
                // value with a default keeps a missing errors object from throwing, so the check
                // fails cleanly instead.
                EXPECT_TRUE(answer.body.value("errors", Json::object()).contains(field))
                    << answer.text;
                continue;
            }
            ASSERT_EQ(answer.status, 200) << answer.text;
            // Only the cancel case is followed through: the session is canceled, and the redirect
            // must name the URL exactly as it was sent.
            if (std::string(field) == "cancel_url") {
                const std::string page = answer.body["url"].get<std::string>().substr(own.size());
                const HttpAnswer canceled = fetch(own, "POST", page + "/cancel");
                EXPECT_EQ(canceled.status, 303);
                EXPECT_EQ(canceled.headers.find("Location")->second, target.url);
            }
        }
    }
}

} // namespace
} // namespace zuvo::devbackend::test
