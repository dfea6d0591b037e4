/*
 * Exercises the backend's sign-in endpoints over HTTP through a TestBackend fixture that each test
 * gets fresh, so accounts, sessions and throttling state never carry over between tests. Password
 * logins, access-code logins and sign-ups all answer the session shape that expectSession checks.
 * The later tests chain login, refresh, logout and /api/me calls to pin down how tokens rotate,
 * expire and are revoked. The fixture's controllable clock lets tests step past the access
 * lifetime and the failed-login window without waiting. Sign-up validation runs as a parameterised
 * suite with one case per rejected field.
 */
#include "test_backend.h"

#include <gtest/gtest.h>

namespace zuvo::devbackend::test {
namespace {

using namespace std::chrono_literals;

// Each test builds its own backend, so failed-login counts, rotated tokens and new accounts start
// from the seeded state every time.
class AuthTest : public ::testing::Test {
protected:
    TestBackend backend;
};

// Checks the JSON type of every session member a client reads, then the account's email. A failed
// ASSERT_TRUE returns only from this helper, so the caller's own checks still run and fail on the
// missing members.
void expectSession(const HttpAnswer& answer, const std::string& email) {
    ASSERT_TRUE(answer.body.is_object()) << answer.text;
    EXPECT_TRUE(answer.body["accessToken"].is_string());
    EXPECT_TRUE(answer.body["refreshToken"].is_string());
    EXPECT_TRUE(answer.body["expiresInMinutes"].is_number_integer());
    const Json& user = answer.body["user"];
    EXPECT_TRUE(user["id"].is_number_integer());
    EXPECT_TRUE(user["uuid"].is_string());
    EXPECT_TRUE(user["is_admin"].is_boolean());
    EXPECT_TRUE(user["active"].is_boolean());
    EXPECT_TRUE(user["traffic_used"].is_number_integer());
    // Code logins pass an empty string here, so this also requires such accounts to carry an empty
    // email rather than null.
    EXPECT_EQ(user["email"], email);
}

TEST_F(AuthTest, SignInAnswersTokensAndTheAccountThatMeReturns) {
    // The email is sent in upper case with a trailing blank, yet the account found must be
    // kUserEmail's, so lookup has to ignore letter case and surrounding blanks.
    const HttpAnswer login =
        backend.post("/api/login", Json{{"email", "USER@zuvo.test "},
                                        {"password", TestBackend::kUserPassword},
                                        {"device_uid", "d1"}});
    ASSERT_EQ(login.status, 200) << login.text;
    expectSession(login, TestBackend::kUserEmail);
    // 15 is the access-token lifetime in minutes; the expiry test below advances the clock by
    // 15min + 1s to pass it.
    EXPECT_EQ(login.body["expiresInMinutes"], 15);

    const HttpAnswer me = backend.get("/api/me", login.body["accessToken"]);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.body["id"], login.body["user"]["id"]);
    // The count is 1 because the login carried device_uid "d1", which attaches that device to this
    // user.
    EXPECT_EQ(me.body["devices_count"], 1) << "the device signed in from is the user's";

    EXPECT_EQ(backend.get("/api/me").status, 401);
    // The client sends the token in two headers; the second one alone is enough too.
    httplib::Client client(backend.url());
    // A bare httplib client is used so that the request carries X-Authorization and nothing else.
    const auto result = client.Get(
        "/api/me", httplib::Headers{{"X-Authorization",
                                     "Bearer " + login.body["accessToken"].get<std::string>()}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

TEST_F(AuthTest, WrongCredentialsAnswer401WithTheSentence) {
    // One pair has a wrong password for a real account and the other an unknown address. Both must
    // get the same status and sentence, so the answer never tells which part was wrong.
    for (const auto& [email, password] : {std::pair{"user@zuvo.test", "wrong-password"},
                                          std::pair{"nobody@zuvo.test", "user-password"}}) {
        const HttpAnswer answer =
            backend.post("/api/login", Json{{"email", email}, {"password", password}});
        EXPECT_EQ(answer.status, 401) << email;
        EXPECT_EQ(answer.body["message"], "The email or password is incorrect.");
    }
}

TEST_F(AuthTest, CodeLoginTakesTheCodeInAnyLetterCase) {
    // The code arrives in lower case and padded with blanks, and it still has to match
    // kAccessCode. The backend must therefore trim it and compare it without regard to letter
    // case.
    const HttpAnswer login =
        backend.post("/api/login_by_code", Json{{"code", " demo2345 "}, {"device_uid", "d1"}});
    ASSERT_EQ(login.status, 200) << login.text;
    // Code accounts have an empty email, which expectSession checks against "".
    expectSession(login, "");
    EXPECT_EQ(login.body["user"]["code"], TestBackend::kAccessCode);

    const HttpAnswer wrong = backend.post("/api/login_by_code", Json{{"code", "NOPE1234"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.body["message"], "The access code is incorrect or expired.");
}

// Five failures in a row against one address trip the throttle. After that even the right password
// gets 429, with a Retry-After header, until the window has passed.
TEST_F(AuthTest, RepeatedFailedLoginsAnswer429UntilTheWindowPasses) {
    const Json wrong{{"email", TestBackend::kUserEmail}, {"password", "wrong-password"}};
    // Exactly five 401s are expected; the sixth request, which carries the right password, is the
    // one that must get 429.
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(backend.post("/api/login", wrong).status, 401);

    const Json right{{"email", TestBackend::kUserEmail}, {"password", TestBackend::kUserPassword}};
    const HttpAnswer throttled = backend.post("/api/login", right);
    EXPECT_EQ(throttled.status, 429);
    EXPECT_TRUE(throttled.body["message"].is_string());
    EXPECT_TRUE(throttled.headers.count("Retry-After"));
    // The admin's login comes from the same client and still succeeds, so the throttle cannot be
    // keyed on the client address alone.
    EXPECT_EQ(backend
                  .post("/api/login", Json{{"email", TestBackend::kAdminEmail},
                                           {"password", TestBackend::kAdminPassword}})
                  .status,
              200)
        << "other accounts are not affected";

    // Five minutes on the test clock is enough for the window to pass; nothing really waits.
    backend.clock().advance(5min);
    EXPECT_EQ(backend.post("/api/login", right).status, 200);
}

TEST_F(AuthTest, SignUpCreatesAnAccountThatCanSignIn) {
    // The padded name must come back trimmed, as the check on the answer's user name shows.
    const HttpAnswer answer = backend.post("/api/signup", Json{{"name", " New User "},
                                                               {"email", "new@zuvo.test"},
                                                               {"password", "long-enough"},
                                                               {"device_uid", "d9"}});
    // Sign-up answers 201 rather than 200, but with the same session shape as a login.
    ASSERT_EQ(answer.status, 201) << answer.text;
    expectSession(answer, "new@zuvo.test");
    EXPECT_EQ(answer.body["user"]["name"], "New User");
    EXPECT_EQ(answer.body["user"]["subscription"], "free");
    // A fresh password login with the same credentials must give a non-empty result. This proves
    // the account was stored, not merely echoed back in the answer.
    EXPECT_FALSE(backend.signIn("new@zuvo.test", "long-enough").empty());
}

// One rejected sign-up: name labels the generated test, body is sent as is, and field is the key
// expected under "errors".
struct SignUpCase {
    const char* name;
    Json body;
    const char* field;
};

class SignUpValidationTest : public ::testing::TestWithParam<SignUpCase> {
protected:
    TestBackend backend;
};

// Validation failures answer 422 with a message and, under errors, an array of sentences for each
// field. Only the named field's first entry is checked.
TEST_P(SignUpValidationTest, AnswersAValidationErrorNamingTheField) {
    const HttpAnswer answer = backend.post("/api/signup", GetParam().body);
    EXPECT_EQ(answer.status, 422) << answer.text;
    ASSERT_TRUE(answer.body.is_object());
    EXPECT_TRUE(answer.body["message"].is_string());
    const Json& errors = answer.body["errors"][GetParam().field];
    ASSERT_TRUE(errors.is_array()) << answer.text;
    EXPECT_TRUE(errors.at(0).is_string());
}

// The lambda at the end turns each case's name into its test name. taken_email differs from a
// seeded address only in letter case, so the uniqueness check must ignore case. email_as_number
// requires a non-string email to come back as a field error.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpValidationTest,
    ::testing::Values(
        SignUpCase{"missing_name", Json{{"email", "a@zuvo.test"}, {"password", "long-enough"}},
                   "name"},
        SignUpCase{"blank_name",
                   Json{{"name", "  "}, {"email", "a@zuvo.test"}, {"password", "long-enough"}},
                   "name"},
        SignUpCase{"bad_email",
                   Json{{"name", "A"}, {"email", "not-an-address"}, {"password", "long-enough"}},
                   "email"},
        SignUpCase{"email_as_number",
                   Json{{"name", "A"}, {"email", 42}, {"password", "long-enough"}}, "email"},
        SignUpCase{"taken_email",
                   Json{{"name", "A"}, {"email", "User@Zuvo.test"}, {"password", "long-enough"}},
                   "email"},
        SignUpCase{"short_password",
                   Json{{"name", "A"}, {"email", "a@zuvo.test"}, {"password", "short"}},
                   "password"},
        SignUpCase{"device_uid_with_blank",
                   Json{{"name", "A"},
                        {"email", "a@zuvo.test"},
                        {"password", "long-enough"},
                        {"device_uid", "a b"}},
                   "device_uid"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refresh hands out a new refresh token, and the new access token works. The new refresh token
// can be refreshed in turn, so rotation can repeat any number of times.
TEST_F(AuthTest, RefreshRotatesTheTokens) {
    const HttpAnswer login =
        backend.post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                        {"password", TestBackend::kUserPassword}});
    const std::string firstRefresh = login.body["refreshToken"];

    const HttpAnswer rotated = backend.post("/api/refresh", Json{{"refresh_token", firstRefresh}});
    ASSERT_EQ(rotated.status, 200) << rotated.text;
    EXPECT_NE(rotated.body["refreshToken"], firstRefresh);
    EXPECT_EQ(rotated.body["expiresInMinutes"], 15);
    EXPECT_EQ(backend.get("/api/me", rotated.body["accessToken"]).status, 200);
    EXPECT_EQ(
        backend.post("/api/refresh", Json{{"refresh_token", rotated.body["refreshToken"]}}).status,
        200);
}

// Refreshing with a token that was already exchanged counts as reuse. It revokes every token that
// descends from that login, old and new alike, while another login of the same account stays
// valid.
TEST_F(AuthTest, ReusingASpentRefreshTokenEndsItsWholeSession) {
    const Json credentials{{"email", TestBackend::kUserEmail},
                           {"password", TestBackend::kUserPassword}};
    const HttpAnswer login = backend.post("/api/login", credentials);
    // A second, independent session of the same account. It is checked at the end to show that
    // revocation reaches only one session.
    const HttpAnswer otherSession = backend.post("/api/login", credentials);
    const std::string spent = login.body["refreshToken"];
    const HttpAnswer rotated = backend.post("/api/refresh", Json{{"refresh_token", spent}});
    ASSERT_EQ(rotated.status, 200) << rotated.text;

    const HttpAnswer reused = backend.post("/api/refresh", Json{{"refresh_token", spent}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_TRUE(reused.body["message"].is_string());
    // Whoever holds a copy of the spent token may hold the newer ones too.
    EXPECT_EQ(
        backend.post("/api/refresh", Json{{"refresh_token", rotated.body["refreshToken"]}}).status,
        401);
    EXPECT_EQ(backend.get("/api/me", rotated.body["accessToken"]).status, 401);
    EXPECT_EQ(backend.get("/api/me", login.body["accessToken"]).status, 401);
    EXPECT_EQ(backend.get("/api/me", otherSession.body["accessToken"]).status, 200)
        << "the account's other sessions go on";
}

// The clock moves one second past the 15-minute access lifetime. The access token is refused, but
// the refresh token still rotates into a working pair.
TEST_F(AuthTest, AccessTokensExpireButTheirRefreshTokenStillWorks) {
    const HttpAnswer login =
        backend.post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                        {"password", TestBackend::kUserPassword}});
    backend.clock().advance(15min + 1s);
    EXPECT_EQ(backend.get("/api/me", login.body["accessToken"]).status, 401);
    const HttpAnswer rotated =
        backend.post("/api/refresh", Json{{"refresh_token", login.body["refreshToken"]}});
    ASSERT_EQ(rotated.status, 200);
    EXPECT_EQ(backend.get("/api/me", rotated.body["accessToken"]).status, 200);
}

TEST_F(AuthTest, LogoutEndsTheSession) {
    const HttpAnswer login =
        backend.post("/api/login", Json{{"email", TestBackend::kUserEmail},
                                        {"password", TestBackend::kUserPassword}});
    // Logout takes an empty object body and the access token. Afterwards both the access token and
    // the refresh token of that session are refused.
    EXPECT_EQ(backend.post("/api/logout", Json::object(), login.body["accessToken"]).status, 200);
    EXPECT_EQ(backend.get("/api/me", login.body["accessToken"]).status, 401);
    EXPECT_EQ(
        backend.post("/api/refresh", Json{{"refresh_token", login.body["refreshToken"]}}).status,
        401);
}

// A known and an unknown address get byte-identical answers, so the endpoint does not reveal which
// addresses have accounts. Only a malformed address is refused, with 422.
TEST_F(AuthTest, PasswordResetAnswersAlikeForKnownAndUnknownAddresses) {
    const HttpAnswer known =
        backend.post("/api/password/email", Json{{"email", TestBackend::kUserEmail}});
    const HttpAnswer unknown =
        backend.post("/api/password/email", Json{{"email", "nobody@zuvo.test"}});
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.text, unknown.text);
    EXPECT_EQ(backend.post("/api/password/email", Json{{"email", "nope"}}).status, 422);
}

} // namespace
} // namespace zuvo::devbackend::test
