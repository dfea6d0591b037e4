#pragma once

#include <QString>

// The input checks of the sign-in, sign-up and password-reset forms. Each gives the text to
// show for its field, or an empty text when the input passes. The forms run them on submit
// only, before anything is sent.
namespace AuthFormChecks {

// Longest text any of the forms' fields takes: the backend keeps at most this much of a
// field, and nothing longer needs to be held or sent.
inline constexpr int kMaxInputLength = 255;

// "Enter your code" unless the code has something besides white space.
QString checkCode(const QString& code);
// "Enter a valid email" unless the text holds an "@".
QString checkEmail(const QString& email);
// "Min 6 chars" below six characters, white space counted as typed.
QString checkPassword(const QString& password);
// "Enter your name" below three characters once trimmed.
QString checkName(const QString& name);
// "Passwords do not match" unless both are exactly the same text.
QString checkConfirmation(const QString& password, const QString& confirmation);

} // namespace AuthFormChecks
