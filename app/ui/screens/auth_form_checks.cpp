/*
 * Each check passes a condition and a translation id to unless(), which yields an empty text when
 * the condition holds and the translated text otherwise.
 */
#include "ui/screens/auth_form_checks.h"

#include <QtGlobal>

namespace AuthFormChecks {
namespace {

constexpr int kMinPasswordLength = 6;
constexpr int kMinNameLength = 3;

QString unless(bool passes, const char* textId) {
    return passes ? QString() : qtTrId(textId);
}

} // namespace

QString checkCode(const QString& code) {
    return unless(!code.trimmed().isEmpty(), "auth.error.enter_your_code");
}

QString checkEmail(const QString& email) {
    return unless(email.contains(QLatin1Char('@')), "auth.error.invalid_email");
}

QString checkPassword(const QString& password) {
    // size() counts UTF-16 units, so a character outside the basic plane counts twice: four
    // letters and one emoji give six and pass.
    return unless(password.size() >= kMinPasswordLength, "auth.error.password_too_short");
}

QString checkName(const QString& name) {
    return unless(name.trimmed().size() >= kMinNameLength, "auth.error.enter_name");
}

QString checkConfirmation(const QString& password, const QString& confirmation) {
    return unless(confirmation == password, "auth.error.passwords_mismatch");
}

} // namespace AuthFormChecks
