import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The administration console: five tabs (plans, servers, users, devices, audit log) under a
// bottom navigation bar; only the chosen tab's page exists, and each opens afresh. The drawer
// offers it to administrators only, and it checks again on every change of the signed-in
// state: anyone else sees "Access denied" and no request is sent. When the backend ends the
// session (a 401), the tab signs the user out and the console offers the sign-in page.
Page {
    id: page

    objectName: "adminHomePage"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    // A tab's request was refused for the session: signing in again is the way back.
    property bool sessionEnded: false

    readonly property AuthProvider auth: SharedState.authProvider
    readonly property bool allowed: auth !== null && auth.isAdmin
    // The app-bar titles of the tabs, English in every language.
    readonly property var titles: ["Plans", "Servers", "Users", "Devices", "Audit Logs"]
    readonly property list<Component> pages: [
        Component { AdminPlansPage {} },
        Component { AdminServersPage {} },
        Component { AdminUsersPage {} },
        Component { AdminDevicesPage {} },
        Component { AdminAuditLogsPage {} }
    ]
    property int selectedTab: 0

    background: Rectangle {
        color: page.colors.surface
    }

    header: M3TopAppBar {
        title: page.allowed ? qsTrId("admin.console.title").arg(page.titles[page.selectedTab])
                            : qsTrId("admin.title")
        navigationIconName: "arrow_back"
        navigationToolTip: qsTrId("admin.back")
        onNavigationTriggered: page.StackView.view.pop()
    }

    Loader {
        id: tab
        objectName: "adminTab"
        anchors.fill: parent
        active: page.allowed
        sourceComponent: page.pages[page.selectedTab]
    }

    Connections {
        target: tab.item ? tab.item.tabController : null
        function onSessionEndedChanged() {
            if (tab.item.tabController.sessionEnded)
                page.sessionEnded = true
        }
    }

    M3Label {
        objectName: "accessDenied"
        anchors.centerIn: parent
        visible: !page.allowed && !page.sessionEnded
        text: qsTrId("admin.access_denied")
        font: M3Tokens.type.titleMedium
    }

    M3StatusView {
        objectName: "sessionEnded"
        anchors.fill: parent
        visible: !page.allowed && page.sessionEnded
        iconName: "lock"
        text: qsTrId("admin.session_ended")
        actionText: qsTrId("auth.sign_in.action")
        // A fresh stack: the sign-in page leads home, where the console is offered again
        // only to an administrator.
        onActionTriggered: page.StackView.view.replace(null, AppRoutes.signIn)
    }

    footer: M3NavigationBar {
        objectName: "adminNavigation"
        visible: page.allowed
        currentIndex: page.selectedTab
        onCurrentIndexChanged: page.selectedTab = currentIndex

        M3NavigationBarItem {
            objectName: "plansTab"
            iconName: "sell"
            text: qsTrId("admin.nav.plans")
        }
        M3NavigationBarItem {
            objectName: "serversTab"
            iconName: "dns"
            text: qsTrId("admin.nav.servers")
        }
        M3NavigationBarItem {
            objectName: "usersTab"
            iconName: "people"
            text: qsTrId("admin.nav.users")
        }
        M3NavigationBarItem {
            objectName: "devicesTab"
            iconName: "devices"
            text: qsTrId("admin.nav.devices")
        }
        M3NavigationBarItem {
            objectName: "auditTab"
            iconName: "history"
            text: qsTrId("admin.nav.audit")
        }
    }
}
