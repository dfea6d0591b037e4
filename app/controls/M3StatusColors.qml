import QtQuick

// The colours of the meanings the generated scheme has no role for (M3Tokens.status()).
QtObject {
    required property color success
    required property color contentOnSuccess
    required property color warning
    required property color contentOnWarning
}
