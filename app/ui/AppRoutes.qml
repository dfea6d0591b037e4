pragma Singleton
import QtQuick

// Where each page lives, so that pages open one another without knowing each other's paths.
QtObject {
    // The root decision: what a fresh stack starts with (the start, a sign-out).
    readonly property url root: Qt.resolvedUrl("RootDecider.qml")
    readonly property url home: Qt.resolvedUrl("VpnHomePage.qml")
    readonly property url signIn: Qt.resolvedUrl("screens/SignInPage.qml")
    readonly property url signUp: Qt.resolvedUrl("screens/SignUpPage.qml")
    readonly property url servers: Qt.resolvedUrl("screens/AnimatedHomeScreen.qml")
    readonly property url subscription: Qt.resolvedUrl("screens/SubscriptionScreen.qml")
    readonly property url account: Qt.resolvedUrl("account/AccountPage.qml")
    readonly property url settings: Qt.resolvedUrl("settings/SettingsPage.qml")
    readonly property url adminHome: Qt.resolvedUrl("AdminHomePage.qml")
    // Not a page: the access-code dialog the home page offers once (signal finished(bool)).
    readonly property url codeLoginDialog: Qt.resolvedUrl("screens/CodeLoginDialog.qml")
}
