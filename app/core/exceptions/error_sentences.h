/*
 * Holds fixed English failure sentences as inline constants, so every translation unit that
 * includes this header shares one QString object per sentence.
 */
#pragma once

#include <QString>

// English sentences that several failure paths share; backend sentences are not localized.
namespace error_sentences {

// Changing a wording here changes it on every failure path that uses the constant.
inline const QString timeout =
    QStringLiteral("The server is taking too long to respond. Please try again.");
inline const QString somethingWentWrong =
    QStringLiteral("Something went wrong. Please wait and try again.");
inline const QString noInternet = QStringLiteral("There is no internet connection.");
inline const QString secureConnection =
    QStringLiteral("A secure connection could not be established. Please try again.");
inline const QString sessionExpired =
    QStringLiteral("Your session has expired. Please sign in again.");
inline const QString notAllowed = QStringLiteral("You are not allowed to perform this action.");
inline const QString emptyResponse = QStringLiteral("The server returned an empty response.");
inline const QString invalidAuthenticationData =
    QStringLiteral("The server returned invalid authentication data.");

} // namespace error_sentences
