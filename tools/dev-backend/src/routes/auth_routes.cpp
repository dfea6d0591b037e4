/*
 * Serves the public authentication endpoints: password sign-in, sign-in by access code, sign-up,
 * the password-reset request, token refresh, and sign-out for a signed-in caller. Both sign-in
 * paths first pass `startAttempt`, which may refuse with 429. They find the user in a short
 * transaction and report the outcome back to the throttle. Accepted users go to
 * `answerWithSession`, which claims the device and issues tokens in a second transaction. Password
 * hashing and verification always happen outside a transaction.
 */
#include "backend_context.h"
#include "domain/account_rules.h"
#include "domain/device_registry.h"
#include "http/http_error.h"
#include "http/router.h"
#include "routes/route_helpers.h"
#include "routes/routes.h"
#include "security/secure_random.h"
#include "storage/user_repository.h"

#include <algorithm>
#include <cctype>

namespace zuvo::devbackend {
namespace {

// Upper bound on password input for sign-in and sign-up. Passwords are read untrimmed, so spaces
// count as characters.
constexpr std::size_t kMaxPasswordInput = 1024;

// Folds case byte by byte with `std::tolower`. Casting to unsigned char keeps negative char values
// away from `tolower`, which is undefined for them.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Used on access codes, so "ab12" and "AB12" look up the same code.
std::string uppercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Starts a log-in attempt for the key, or refuses with 429 while the key must wait.
LoginThrottle::Attempt startAttempt(LoginThrottle& throttle, const std::string& key) {
    // The returned attempt must be finished by the caller with `failed()` or `succeeded()`, which
    // is how the throttle learns the outcome.
    LoginThrottle::Attempt attempt = throttle.begin(key);
    if (!attempt.admitted()) {
        // The same wait in seconds appears in the message and in the `Retry-After` header.
        const std::string wait = std::to_string(attempt.retryAfter().count());
        throw HttpError(429, "Too many attempts. Please try again in " + wait + " seconds.")
            .withHeader("Retry-After", wait);
    }
    return attempt;
}

// Opens the session of a user whose credentials were accepted, attaching the device they
// signed in from, and answers with the tokens and the account.
void answerWithSession(BackendContext& backend, RequestContext& context, const UserRecord& user,
                       const std::optional<std::string>& deviceUid, int status) {
    // The device is claimed before tokens are issued, inside the same transaction, so a failing
    // claim leaves no tokens behind. `status` lets sign-in answer 200 and sign-up 201.
    const Json answer = backend.database.transaction([&](Connection& connection) {
        if (deviceUid) {
            claimDevice(connection, backend.audit, *deviceUid,
                        AuditActor{user.id, context.clientAddress()}, backend.clock.nowSeconds());
        }
        const IssuedTokens tokens = backend.tokens.issue(connection, user.id);
        return authenticationAnswer(tokens, currentUserJson(backend, connection, user));
    });
    context.json(status, answer);
}

void signIn(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const std::string email = fields.requiredText("email");
    const std::string password =
        fields.requiredText("password", kMaxPasswordInput, RequestFields::Trim::no);
    const auto deviceUid = readDeviceUid(fields, false);
    fields.check();

    LoginThrottle::Attempt attempt = startAttempt(
        backend.loginThrottle, "login|" + lowercase(email) + "|" + context.clientAddress());
    const auto user = backend.database.transaction(
        [&](Connection& connection) { return UserRepository(connection).findByEmail(email); });
    // The password is checked outside the database lock: PBKDF2 takes a noticeable moment.
    bool accepted = false;
    // An account without a password hash, such as a code-only account, cannot sign in by password
    // and is treated like an unknown email.
    if (user && user->passwordHash) {
        accepted = backend.passwords.verify(password, *user->passwordHash);
    } else {
        backend.passwords.spendVerificationTime(
            password); // unknown accounts answer as slowly as known ones
    }
    // An unknown email and a wrong password get the same 401 message and both count as failures.
    if (!accepted) {
        attempt.failed();
        throw HttpError::unauthorized("The email or password is incorrect.");
    }
    // Success is reported before the active check, so correct credentials for a disabled account
    // clear the throttle and then get 403.
    attempt.succeeded();
    // `user` is known to exist here because `accepted` can only be true when it did.
    if (!user->active)
        throw HttpError::forbidden("This account has been disabled.");
    answerWithSession(backend, context, *user, deviceUid, 200);
}

void logInByCode(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    // Codes are uppercased before lookup, so the match ignores case.
    const std::string code = uppercase(fields.requiredText("code", 64));
    const auto deviceUid = readDeviceUid(fields, false);
    fields.check();

    // Codes are short, so guesses are limited per caller rather than per code.
    LoginThrottle::Attempt attempt =
        startAttempt(backend.loginThrottle, "code|" + context.clientAddress());
    const auto user = backend.database.transaction(
        [&](Connection& connection) { return UserRepository(connection).findByCode(code); });
    // Each unknown code counts against this caller's address.
    if (!user) {
        attempt.failed();
        throw HttpError::unauthorized("The access code is incorrect or expired.");
    }
    // A valid code says nothing of the other codes guessed from this address: their failures
    // keep counting, so the attempt ends without forgetting them.
    if (!user->active)
        throw HttpError::forbidden("This account has been disabled.");
    answerWithSession(backend, context, *user, deviceUid, 200);
}

void signUp(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const std::string name = fields.requiredText("name");
    fields.refuseHiddenCharacters("name", name);
    const std::string email = fields.requiredText("email");
    const std::string password =
        fields.requiredText("password", kMaxPasswordInput, RequestFields::Trim::no);
    const auto deviceUid = readDeviceUid(fields, false);
    // Format is checked only when `requiredText` has not already flagged the email, which avoids
    // two errors for one field.
    if (!fields.hasError("email") && !looksLikeEmail(email)) {
        fields.addError("email", "The email must be a valid email address.");
    }
    checkNewPassword(fields, "password", password);
    fields.check();

    // The same uniqueness check runs before hashing and again just before the insert.
    const auto emailTaken = [&](Connection& connection) {
        return UserRepository(connection).emailTaken(email);
    };
    const auto refuseTakenEmail = [] {
        throw HttpError::invalidField("email", "The email has already been taken.");
    };
    // The first check fails fast on a taken address without paying for a password hash.
    if (backend.database.transaction(emailTaken))
        refuseTakenEmail();

    UserRecord user;
    user.uuid = randomUuid();
    user.name = name;
    user.email = email;
    // The hash is computed between the two transactions, outside any database lock.
    user.passwordHash = backend.passwords.hash(password);
    user.createdAt = user.updatedAt = backend.clock.nowSeconds();
    user.id = backend.database.transaction([&](Connection& connection) {
        // Checked again: another sign-up may have taken the address while the password was hashed.
        if (emailTaken(connection))
            refuseTakenEmail();
        return UserRepository(connection).insert(user);
    });
    // A new account answers 201 with a session, exactly as a sign-in would.
    answerWithSession(backend, context, user, deviceUid, 201);
}

void sendPasswordResetLink(RequestContext& context) {
    RequestFields fields = context.fields();
    const std::string email = fields.requiredText("email");
    // The address is validated only for format and is never looked up.
    if (!fields.hasError("email") && !looksLikeEmail(email)) {
        fields.addError("email", "The email must be a valid email address.");
    }
    fields.check();
    // The same answer for known and unknown addresses, so the endpoint does not reveal accounts.
    // This backend sends no mail.
    context.json(
        200, Json{{"message",
                   "If an account exists for this address, a password reset link has been sent."}});
}

void refresh(BackendContext& backend, RequestContext& context) {
    RequestFields fields = context.fields();
    const std::string refreshToken =
        fields.requiredText("refresh_token", 512, RequestFields::Trim::no);
    fields.check();

    // Keeps "the account is disabled" (403) apart from "the token is no longer valid" (401).
    struct Outcome {
        std::optional<IssuedTokens> tokens;
        bool accountDisabled = false;
    };
    const Outcome outcome = backend.database.transaction([&](Connection& connection) {
        // `rotate` yields the user id and the new tokens, or nothing when the refresh token is not
        // accepted.
        const auto rotated = backend.tokens.rotate(connection, refreshToken);
        if (!rotated)
            return Outcome{};
        const auto user = UserRepository(connection).findById(rotated->first);
        if (user && user->active)
            return Outcome{rotated->second, false};
        // A deleted user yields neither tokens nor the disabled flag, and so gets the 401 below;
        // an inactive user gets 403.
        return Outcome{std::nullopt, user.has_value()};
    });
    if (outcome.accountDisabled)
        throw HttpError::forbidden("This account has been disabled.");
    if (!outcome.tokens)
        throw HttpError::unauthorized("Your session has expired. Please sign in again.");
    context.json(200, Json{{"accessToken", outcome.tokens->accessToken},
                           {"refreshToken", outcome.tokens->refreshToken},
                           {"tokenType", "Bearer"},
                           {"expiresInMinutes", outcome.tokens->expiresInMinutes}});
}

void signOut(BackendContext& backend, RequestContext& context) {
    backend.database.transaction([&](Connection& connection) {
        // Only the session behind the caller's current token is revoked.
        backend.tokens.revokeSession(connection, context.caller().sessionId);
    });
    context.json(200, Json{{"message", "You have been signed out."}});
}

} // namespace

// Every route here is open to anyone except logout, which needs a signed-in caller. The reset-link
// lambda captures nothing because it uses no backend state.
void registerAuthRoutes(Router& router, BackendContext& backend) {
    router.add("POST", "/api/login", Access::everyone,
               [&backend](RequestContext& c) { signIn(backend, c); });
    router.add("POST", "/api/login_by_code", Access::everyone,
               [&backend](RequestContext& c) { logInByCode(backend, c); });
    router.add("POST", "/api/signup", Access::everyone,
               [&backend](RequestContext& c) { signUp(backend, c); });
    router.add("POST", "/api/password/email", Access::everyone,
               [](RequestContext& c) { sendPasswordResetLink(c); });
    router.add("POST", "/api/refresh", Access::everyone,
               [&backend](RequestContext& c) { refresh(backend, c); });
    router.add("POST", "/api/logout", Access::signedIn,
               [&backend](RequestContext& c) { signOut(backend, c); });
}

} // namespace zuvo::devbackend
