#pragma once

#include "model/api_response.h"
#include "model/user.h"
#include "providers/user_view.h"
#include "services/auth_service.h"
#include "services/device_identity_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class NetworkService;

// The signed-in state that every screen reads: who is signed in, whether the session is to
// survive a restart, and whether a sign-in request runs. Created once at start-up; it restores
// the stored session, signs in by e-mail and password or by access code, signs up, asks for a
// password reset and signs out. Tokens go to the secure storage through AuthService and never
// leave C++. `user` reads as an empty view while `hasUser` is false.
//
// No operation fails towards its caller. The four requests (signin, loginByCode, signup,
// sendPasswordResetLink) give none on success and the sentence to show otherwise; one request
// runs at a time, and a request made while another runs gives none at once and sends nothing.
// init() and tryAutoLogin() log and recover from every backend failure; only a secure storage
// that cannot be used at all reaches their caller, which the start-up turns into its retry view.
class AuthProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AuthProvider is created at start-up.")
    Q_PROPERTY(UserView user READ userView NOTIFY changed)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY changed)
    // Signed in as a user the backend marks as an administrator: who is offered, and let into,
    // the administration console (the backend still decides every call).
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    Q_PROPERTY(bool rememberMe READ rememberMe NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    static inline const QString kRememberMeKey = QStringLiteral("remember_me");
    static inline const QString kCodePromptShownKey = QStringLiteral("code_prompt_shown");
    static inline const QString kUserXrayClientUuidKey = QStringLiteral("user_xray_client_uuid");

    // `authService` is the process's session store (required); the internet probe of the
    // sentences defaults to the shipped one.
    explicit AuthProvider(std::shared_ptr<AuthService> authService,
                          std::shared_ptr<const NetworkService> network = nullptr,
                          QObject* parent = nullptr);

    const std::optional<User>& user() const { return user_; }
    UserView userView() const { return user_ ? UserView(*user_) : UserView(); }
    bool hasUser() const { return user_.has_value(); }
    bool isAuthenticated() const { return isAuthenticated_; }
    bool isAdmin() const { return isAuthenticated_ && user_ && user_->isAdmin; }
    bool rememberMe() const { return rememberMe_; }
    bool isLoading() const { return isLoading_; }
    // The access token in force, for C++ callers only.
    const std::optional<QString>& token() const { return token_; }

    // Restores the state from storage at start-up (loadFromStorage).
    QCoro::Task<> init();
    QCoro::Task<> loadFromStorage();
    // True when a session is in force afterwards. Any number may run at once.
    QCoro::Task<bool> tryAutoLogin();

    QCoro::Task<std::optional<QString>> signin(QString email, QString password, bool rememberMe);
    QCoro::Task<std::optional<QString>> loginByCode(QString code);
    QCoro::Task<std::optional<QString>> signup(QString name, QString email, QString password);
    QCoro::Task<std::optional<QString>> sendPasswordResetLink(QString email);

    QCoro::Task<> signout();
    // Takes over a user record that a screen fetched (a purchase that became active).
    QCoro::Task<> setUserFromApiData(User user);

    Q_INVOKABLE bool shouldShowCodePrompt() const;
    Q_INVOKABLE void markCodePromptShown();

signals:
    // Listeners re-read the state.
    void changed();

private:
    // How a request's answer becomes the session; none for the password reset.
    struct Grant {
        bool fromCode = false;
        bool remember = false;
    };
    using Exchange = std::function<QCoro::Task<JsonMap>()>;

    QCoro::Task<std::optional<QString>> _request(QString operation, Exchange exchange,
                                                 std::optional<Grant> grant);
    QCoro::Task<> _applyAuthenticationResponse(JsonMap answer, Grant grant);
    // Fetches the current user record for tryAutoLogin; its result is tryAutoLogin's.
    QCoro::Task<bool> _refreshUserRecord(quint64 generation);
    // Restores from the stored token and the cached user without any check (offline start).
    QCoro::Task<> _restoreUnchecked(quint64 generation);

    void _clearAuthenticatedState();
    void _setLoading(bool loading);
    // A restore that waited while a sign-in or sign-out decided the state leaves it alone.
    static bool _isCurrent(const QPointer<AuthProvider>& self, quint64 generation);

    std::shared_ptr<AuthService> authService_;
    std::shared_ptr<const NetworkService> network_;
    DeviceIdentityService deviceIdentity_;

    std::optional<User> user_;
    bool isAuthenticated_ = false;
    bool rememberMe_ = false;
    bool isLoading_ = false;
    std::optional<QString> token_;
    // Counts the sign-ins and sign-outs of this run.
    quint64 sessionGeneration_ = 0;
};
