/*
 * Keeps the signed-in session in step with the secure session store and the backend. The start-up
 * restores (loadFromStorage, and tryAutoLogin, which then refreshes the user record) read the
 * "remember me" preference, ask the store for a valid token and cached user, and fall back to
 * _restoreUnchecked on any failure. The four requests all pass through _request, which runs one
 * exchange at a time and, for sign-ins, hands the answer to _applyAuthenticationResponse.
 * sessionGeneration_ is the state these paths share: a restore captures it before its first
 * suspension and drops its result if a sign-in or sign-out changed it meanwhile.
 */
#include "providers/auth_provider.h"

#include "exceptions/api_exception.h"
#include "exceptions/app_exception.h"
#include "exceptions/error_sentences.h"
#include "exceptions/format_exception.h"
#include "model/auth_response.h"
#include "services/api_error_mapper.h"
#include "services/network_service.h"
#include "services/preferences.h"
#include "services/token_grant.h"
#include "utils/app_logger.h"
#include "utils/exception_text.h"
#include "utils/failure_trace.h"

#include <QDateTime>
#include <source_location>
#include <stdexcept>

namespace {

// Sign-in, log-in by code and sign-up carry this installation's device identifier.
using DeviceRequest = std::function<QCoro::Task<JsonMap>(QString deviceUid)>;

// The request lambda runs only after the identifier is resolved; a failure in either step
// propagates to the catch in _request, which turns it into a sentence.
QCoro::Task<JsonMap> withDeviceUid(DeviceIdentityService identity, DeviceRequest request) {
    const DeviceIdentityResult device = co_await identity.getOrCreateDeviceUid();
    co_return co_await request(device.deviceUid);
}

// The default source_location is evaluated at the call site, so the trace names the caller's line
// rather than this helper.
void logFailure(const QString& what, std::exception_ptr failure,
                const std::source_location& where = std::source_location::current()) {
    AppLogger::log(
        QStringLiteral("AuthProvider.%1 failed: %2\n").arg(what, exceptionText(failure)) +
        traceAt(where));
}

// What an overtaken restore reports: the session that the later sign-in or sign-out left in force,
// or false once the provider is gone.
bool sessionInForce(const QPointer<AuthProvider>& self) {
    return self && self->isAuthenticated();
}

// None and whitespace-only count alike, so a stored token of "  " is treated as absent.
bool isBlank(const std::optional<QString>& value) {
    return !value || value->trimmed().isEmpty();
}

} // namespace

// Only the session store is mandatory; a null probe falls back to a default NetworkService, so
// _request always has one for its error sentences.
AuthProvider::AuthProvider(std::shared_ptr<AuthService> authService,
                           std::shared_ptr<const NetworkService> network, QObject* parent)
    : QObject(parent), authService_(std::move(authService)),
      network_(network ? std::move(network) : std::make_shared<const NetworkService>()) {
    if (!authService_)
        throw std::invalid_argument("AuthProvider needs the session store");
}

QCoro::Task<> AuthProvider::init() {
    return loadFromStorage();
}

QCoro::Task<> AuthProvider::loadFromStorage() {
    // Taken before the first co_await: the QPointer detects destruction during a suspension, the
    // shared_ptr keeps the store alive meanwhile, and the generation ties this restore to the
    // session it started under.
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;
    const quint64 generation = sessionGeneration_;

    // A missing preference reads as false, so a first start is not remembered and begins signed
    // out.
    rememberMe_ = Preferences::shared().getBool(kRememberMeKey).value_or(false);
    if (!rememberMe_) {
        // A session that was not to be remembered ends at the next start.
        co_await auth->clearTokens();
        // If a sign-in finished while the tokens were being cleared, that newer session stands and
        // this restore leaves it alone.
        if (!_isCurrent(self, generation))
            co_return;
        self->_clearAuthenticatedState();
        emit self->changed();
        co_return;
    }

    // The failure is carried out of the handler because C++ forbids co_await inside a catch block,
    // and the fallback below must await.
    std::exception_ptr failure;
    try {
        const std::optional<QString> token = co_await auth->validAccessToken();
        if (!_isCurrent(self, generation))
            co_return;
        // An absent or empty token means no usable session, which is not a failure and skips the
        // fallback.
        if (!token || token->isEmpty()) {
            self->_clearAuthenticatedState();
            emit self->changed();
            co_return;
        }
        std::optional<User> cachedUser = co_await auth->getUser();
        if (!_isCurrent(self, generation))
            co_return;
        // A token without a cached user still counts as signed in here; hasUser then stays false.
        self->token_ = token;
        self->user_ = std::move(cachedUser);
        self->isAuthenticated_ = true;
        emit self->changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Any storage or backend failure falls back to the stored token and cached user without
    // checking them, so an offline start keeps the session.
    logFailure(QStringLiteral("loadFromStorage"), failure);
    if (self)
        co_await self->_restoreUnchecked(generation);
}

QCoro::Task<bool> AuthProvider::tryAutoLogin() {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;
    const quint64 generation = sessionGeneration_;

    rememberMe_ = Preferences::shared().getBool(kRememberMeKey).value_or(false);
    // Emits even when nothing changed so listeners re-read, and returns whatever session is
    // already in force.
    if (!rememberMe_) {
        // Nothing to restore. A session signed in during this run without "Remember me" is
        // still in force: it ends at the next start, not when a screen asks to restore one.
        if (!isAuthenticated_)
            _clearAuthenticatedState();
        emit changed();
        co_return isAuthenticated_;
    }

    std::exception_ptr failure;
    try {
        const std::optional<QString> token = co_await auth->validAccessToken();
        // Overtaken by a sign-in or sign-out: report the state that operation set instead of
        // overwriting it.
        if (!_isCurrent(self, generation))
            co_return sessionInForce(self);
        if (!token || token->isEmpty()) {
            self->_clearAuthenticatedState();
            emit self->changed();
            co_return false;
        }
        std::optional<User> cachedUser = co_await auth->getUser();
        if (!_isCurrent(self, generation))
            co_return sessionInForce(self);
        self->token_ = token;
        self->isAuthenticated_ = true;
        self->user_ = std::move(cachedUser);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a failure takes the unchecked fallback; a clean pass goes on to refresh the user
    // record.
    if (failure) {
        logFailure(QStringLiteral("tryAutoLogin"), failure);
        if (self)
            co_await self->_restoreUnchecked(generation);
        co_return sessionInForce(self);
    }

    // self is non-null here: _isCurrent confirmed it and nothing was awaited since. The same
    // generation is passed so the refresh can also be overtaken.
    co_return co_await self->_refreshUserRecord(generation);
}

QCoro::Task<bool> AuthProvider::_refreshUserRecord(quint64 generation) {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;

    std::exception_ptr failure;
    try {
        // Statuses other than 401 and 200 keep the cached record and still report the session in
        // force.
        const ApiResponse response = co_await auth->authorizedGet();
        if (!_isCurrent(self, generation))
            co_return sessionInForce(self);
        if (response.statusCode == 401) {
            // The session store has already removed the refused session.
            self->_clearAuthenticatedState();
            emit self->changed();
            co_return false;
        }
        if (response.statusCode == 200) {
            // Decoding or parsing may throw; the catch then keeps the cached record. The in-memory
            // record is replaced before it is stored, so a storage failure still leaves the fresh
            // one shown.
            const JsonMap answer = AuthService::decodeObjectResponse(response);
            const User freshUser = User::fromJson(answer);
            self->user_ = freshUser;
            co_await auth->setUser(freshUser);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Any other answer, or none, keeps the cached record.
    if (failure)
        logFailure(QStringLiteral("tryAutoLogin user refresh"), failure);
    // A destroyed provider reports no session.
    if (!self)
        co_return false;
    emit self->changed();
    co_return self->isAuthenticated_;
}

QCoro::Task<> AuthProvider::_restoreUnchecked(quint64 generation) {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;

    // Both reads finish before the generation check, so the decision rests on one consistent pair.
    const std::optional<QString> storedToken = co_await auth->getAccessToken();
    std::optional<User> cachedUser = co_await auth->getUser();
    if (!_isCurrent(self, generation))
        co_return;
    // Stricter than loadFromStorage: a stored token with no cached user clears the state rather
    // than signing in without a user.
    if (!isBlank(storedToken) && cachedUser) {
        self->token_ = storedToken;
        self->user_ = std::move(cachedUser);
        self->isAuthenticated_ = true;
    } else {
        self->_clearAuthenticatedState();
    }
    emit self->changed();
}

QCoro::Task<std::optional<QString>> AuthProvider::signin(QString email, QString password,
                                                         bool rememberMe) {
    const std::shared_ptr<AuthService> auth = authService_;
    // The exchange captures copies of the store, identity and inputs, so it stays valid after this
    // frame returns.
    return _request(
        QStringLiteral("signin"),
        [auth, identity = deviceIdentity_, email, password] {
            return withDeviceUid(identity, [auth, email, password](QString deviceUid) {
                return auth->signin(deviceUid, email, password);
            });
        },
        Grant{.fromCode = false, .remember = rememberMe});
}

QCoro::Task<std::optional<QString>> AuthProvider::loginByCode(QString code) {
    const std::shared_ptr<AuthService> auth = authService_;
    return _request(
        QStringLiteral("loginByCode"),
        [auth, identity = deviceIdentity_, code] {
            return withDeviceUid(identity, [auth, code](QString deviceUid) {
                return auth->loginByCode(code, deviceUid);
            });
        },
        Grant{.fromCode = true, .remember = true});
}

QCoro::Task<std::optional<QString>> AuthProvider::signup(QString name, QString email,
                                                         QString password) {
    const std::shared_ptr<AuthService> auth = authService_;
    return _request(
        QStringLiteral("signup"),
        [auth, identity = deviceIdentity_, name, email, password] {
            return withDeviceUid(identity, [auth, name, email, password](QString deviceUid) {
                return auth->signup(name, email, password, deviceUid);
            });
        },
        Grant{.fromCode = false, .remember = true});
}

QCoro::Task<std::optional<QString>> AuthProvider::sendPasswordResetLink(QString email) {
    const std::shared_ptr<AuthService> auth = authService_;
    // No grant: the reset answer is not applied to the session.
    return _request(
        QStringLiteral("sendPasswordResetLink"),
        [auth, email] { return auth->sendPasswordResetLink(email); }, std::nullopt);
}

QCoro::Task<std::optional<QString>> AuthProvider::_request(QString operation, Exchange exchange,
                                                           std::optional<Grant> grant) {
    // A second request while one runs returns none at once, the same value as a success, and emits
    // nothing.
    if (isLoading_)
        co_return std::nullopt;
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<const NetworkService> network = network_;
    _setLoading(true);

    std::exception_ptr failure;
    try {
        const JsonMap answer = co_await exchange();
        // Loading stays true until the answer is applied, so screens see isLoading until the
        // session is set. Missing or malformed tokens throw into the catch and end as a sentence.
        if (self && grant)
            co_await self->_applyAuthenticationResponse(answer, *grant);
        if (self)
            self->_setLoading(false);
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    logFailure(operation, failure);
    // The mapper may call this to check connectivity when choosing its sentence; it captures the
    // probe by copy so it outlives this frame.
    const ApiErrorMapper::Probe probe = [network] {
        return network->hasInternetConnection();
    };
    const AppException mapped = co_await ApiErrorMapper::map(failure, probe);
    // Loading ends only after the mapping completes, so isLoading covers the whole request,
    // including the probe.
    if (self)
        self->_setLoading(false);
    co_return mapped.message();
}

QCoro::Task<> AuthProvider::_applyAuthenticationResponse(JsonMap answer, Grant grant) {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;

    // Two distinct failures: absent tokens raise a FormatException, and present but malformed ones
    // an ApiException; _request maps both to user sentences.
    const TokenGrant tokens = TokenGrant::fromAnswer(answer);
    if (!tokens.hasBothTokens())
        throw FormatException("Authentication response has missing tokens.");
    if (!tokens.hasWellFormedTokens())
        throw ApiException(ApiErrorType::malformedResponse,
                           error_sentences::invalidAuthenticationData);
    const User user = AuthResponse::fromJson(answer).user;

    // The expiry is computed from the current local time.
    const QDateTime expiresAt = tokens.expiresAt(QDateTime::currentDateTime());
    // Storage and preferences are written even when the provider was destroyed mid-request,
    // because the store is held by shared_ptr, so the session survives to the next start.
    co_await auth->setTokens(tokens.accessToken, expiresAt, tokens.refreshToken);
    co_await auth->setUser(user);

    Preferences& preferences = Preferences::shared();
    preferences.setBool(kRememberMeKey, grant.remember);
    if (grant.fromCode)
        preferences.setBool(kCodePromptShownKey, true);
    preferences.setString(kUserXrayClientUuidKey, user.uuid);

    if (!self)
        co_return;
    // The bump makes any restore still waiting on storage discard its result instead of
    // overwriting this session.
    ++self->sessionGeneration_;
    self->rememberMe_ = grant.remember;
    self->token_ = tokens.accessToken;
    self->user_ = user;
    self->isAuthenticated_ = true;
}

QCoro::Task<> AuthProvider::signout() {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;
    // Restores still waiting must not bring the session back.
    ++sessionGeneration_;

    std::exception_ptr failure;
    try {
        // A storage failure is caught so the preference and in-memory sign-out below still happen.
        co_await auth->clearTokens();
    } catch (...) {
        failure = std::current_exception();
    }
    // A secure storage that refused still leaves the user signed out: without "remember_me"
    // the next start clears the stored session again.
    Preferences& preferences = Preferences::shared();
    preferences.setBool(kRememberMeKey, false);
    // The stored client identifier belongs to the signed-out user and is removed with the session.
    preferences.remove(kUserXrayClientUuidKey);
    if (failure)
        logFailure(QStringLiteral("signout"), failure);

    if (!self)
        co_return;
    // The in-memory state is cleared whether or not the store succeeded.
    self->rememberMe_ = false;
    self->_clearAuthenticatedState();
    emit self->changed();
}

QCoro::Task<> AuthProvider::setUserFromApiData(User user) {
    const QPointer<AuthProvider> self(this);
    const std::shared_ptr<AuthService> auth = authService_;
    // The record is shown at once through this, which is alive on entry; isAuthenticated is raised
    // only once storing succeeds, so a storage failure leaves it unchanged.
    user_ = user;

    std::exception_ptr failure;
    try {
        co_await auth->setUser(user);
        if (self)
            self->isAuthenticated_ = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logFailure(QStringLiteral("setUserFromApiData"), failure);
    if (self)
        emit self->changed();
}

// Offered at most until marked shown, and only while signed out.
bool AuthProvider::shouldShowCodePrompt() const {
    if (Preferences::shared().getBool(kCodePromptShownKey).value_or(false))
        return false;
    return !isAuthenticated_;
}

void AuthProvider::markCodePromptShown() {
    Preferences::shared().setBool(kCodePromptShownKey, true);
}

void AuthProvider::_clearAuthenticatedState() {
    token_.reset();
    user_.reset();
    isAuthenticated_ = false;
}

void AuthProvider::_setLoading(bool loading) {
    // Every loading change notifies, so the start and the end of a request each send a change.
    isLoading_ = loading;
    emit changed();
}

// True only while the provider exists and no sign-in or sign-out has happened since the generation
// was captured.
bool AuthProvider::_isCurrent(const QPointer<AuthProvider>& self, quint64 generation) {
    return self && self->sessionGeneration_ == generation;
}
