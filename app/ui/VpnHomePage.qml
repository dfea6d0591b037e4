import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The home shell, at the bottom of the navigation stack: the connection views in a scrollable
// column, the app bar with settings, language and theme, and the drawer that leads to the
// account, administration, subscription and settings pages. Its sequences run in
// VpnHomeController.
Page {
    id: page
    objectName: "vpnHomePage"

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property AuthProvider auth: SharedState.authProvider
    readonly property bool signedIn: auth !== null && auth.isAuthenticated
    // Short windows close the gaps between the views.
    readonly property int gap: height < 700 ? M3Tokens.spacing.large : M3Tokens.spacing.huge

    // Pages open on top of this one; the drawer closes first, or it would cover them.
    function openPage(url) {
        drawer.close()
        page.StackView.view.push(url)
    }

    // The dialog is made when it is needed and goes when it closes; it answers once.
    function openCodeLoginDialog() {
        const component = Qt.createComponent(AppRoutes.codeLoginDialog)
        if (component.status !== Component.Ready) {
            console.warn("The access-code dialog cannot be made:", component.errorString())
            return
        }
        const dialog = component.createObject(page)
        dialog.finished.connect(loggedIn => {
            controller.finishCodeLogin(loggedIn)
            dialog.destroy()
        })
        dialog.open()
    }

    VpnHomeController {
        id: controller
        state: SharedState
        onNotificationPermissionDenied: notificationDialog.open()
        onCodeLoginRequested: page.openCodeLoginDialog()
        onMessage: text => snackBars.show(text)
        // A fresh stack: nothing leads back to the signed-in home page.
        onLoggedOut: page.StackView.view.replace(null, AppRoutes.root)
    }

    FirstFrameWatcher {
        onFirstFrame: controller.start()
    }

    header: M3TopAppBar {
        objectName: "homeAppBar"
        // The product name, the same in every language.
        title: "Zuvo-VPN"
        centerTitle: true
        navigationIconName: "menu"
        navigationToolTip: qsTrId("home.appbar.open_menu")
        scrolledUnder: !body.atYBeginning
        onNavigationTriggered: drawer.open()

        M3IconButton {
            objectName: "settingsButton"
            iconName: "settings"
            toolTip: qsTrId("common.settings")
            onClicked: page.openPage(AppRoutes.settings)
        }

        M3Button {
            id: languageButton
            objectName: "languageButton"
            anchors.verticalCenter: parent.verticalCenter
            variant: M3Button.Text
            iconName: "language"
            text: AppLocalizations.activeLanguageCode.toUpperCase()
            Accessible.name: qsTrId("home.appbar.language")
            onClicked: languageMenu.open()

            M3ToolTip {
                text: qsTrId("home.appbar.language")
                visible: languageButton.hovered
            }

            M3Menu {
                id: languageMenu
                objectName: "languageMenu"
                y: languageButton.height

                Repeater {
                    model: AppLocalizations.supportedLanguages
                    LanguageItem {
                        required property string modelData
                        code: modelData
                    }
                }
            }
        }

        M3IconButton {
            objectName: "themeButton"
            iconName: Material.theme === Material.Dark ? "light_mode" : "dark_mode"
            toolTip: qsTrId("home.appbar.theme")
            onClicked: ThemeController.toggleTheme()
        }
    }

    // One language of the menu, with its flag and its own name.
    component LanguageItem: M3MenuItem {
        id: languageItem

        required property string code

        objectName: "language_" + code
        text: AppLocalizations.nativeLanguageName(code)
        checkable: true
        checked: AppLocalizations.activeLanguageCode === code
        leading: Component {
            M3Flag {
                country: CountryFlags.countryOfLanguage(languageItem.code)
            }
        }
        onTriggered: ThemeController.changeLanguage(code)
    }

    Flickable {
        id: body
        objectName: "homeBody"
        anchors.fill: parent
        contentHeight: content.implicitHeight + 2 * page.gap
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            y: page.gap
            x: (body.width - width) / 2
            width: Math.min(body.width - 2 * M3Tokens.spacing.large, 1600)
            spacing: page.gap

            ConnectionTimeWidget {
                Layout.fillWidth: true
            }
            PowerButtonWidget {
                Layout.alignment: Qt.AlignHCenter
                user: controller.user
            }
            ServerSelectorWidget {
                Layout.fillWidth: true
                user: controller.user
            }
            SpeedInfoWidget {
                Layout.fillWidth: true
            }
            PremiumButtonWidget {
                Layout.fillWidth: true
            }
        }
    }

    VpnBlockingOverlay {
        anchors.fill: body
    }

    M3NavigationDrawer {
        id: drawer
        objectName: "homeDrawer"
        // Only this page's own edge swipe: not while another page is on top of it.
        interactive: page.StackView.status === StackView.Active

        header: Component {
            RowLayout {
                spacing: M3Tokens.spacing.medium

                Image {
                    Layout.leftMargin: M3Tokens.spacing.large
                    Layout.topMargin: M3Tokens.spacing.small
                    Layout.bottomMargin: M3Tokens.spacing.small
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    source: Qt.resolvedUrl("assets/icons/icon.svg")
                    sourceSize: Qt.size(96, 96)
                    Accessible.ignored: true
                }
                M3Label {
                    Layout.fillWidth: true
                    text: "Zuvo-VPN"
                    font: M3Tokens.type.titleLarge
                    elide: Text.ElideRight
                }
            }
        }

        M3DrawerItem {
            objectName: "drawerAccount"
            visible: page.signedIn
            iconName: "person"
            text: qsTrId("common.account")
            onClicked: page.openPage(AppRoutes.account)
        }
        M3DrawerItem {
            objectName: "drawerAdminPanel"
            visible: page.auth !== null && page.auth.isAdmin
            iconName: "admin_panel_settings"
            text: qsTrId("home.drawer.admin_panel")
            onClicked: page.openPage(AppRoutes.adminHome)
        }
        M3DrawerItem {
            objectName: "drawerServers"
            visible: page.signedIn
            iconName: "dns"
            text: qsTrId("servers.title")
            onClicked: page.openPage(AppRoutes.servers)
        }
        M3DrawerItem {
            objectName: "drawerSubscription"
            visible: page.signedIn
            iconName: "workspace_premium"
            text: qsTrId("common.subscription")
            onClicked: page.openPage(AppRoutes.subscription)
        }
        M3DrawerItem {
            objectName: "drawerSettings"
            visible: page.signedIn
            iconName: "settings"
            text: qsTrId("common.settings")
            onClicked: page.openPage(AppRoutes.settings)
        }
        M3DrawerItem {
            objectName: "drawerLogout"
            visible: page.signedIn
            iconName: "logout"
            text: qsTrId("home.drawer.logout")
            onClicked: {
                drawer.close()
                controller.logout()
            }
        }
        M3DrawerItem {
            objectName: "drawerLogIn"
            visible: !page.signedIn
            iconName: "login"
            text: qsTrId("home.drawer.log_in")
            onClicked: page.openPage(AppRoutes.signIn)
        }
    }

    M3Dialog {
        id: notificationDialog
        objectName: "notificationDialog"
        title: qsTrId("home.notifications.title")
        text: qsTrId("home.notifications.message") + "."
        actions: [
            M3Button {
                variant: M3Button.Text
                text: qsTrId("common.cancel")
                onClicked: notificationDialog.close()
            },
            M3Button {
                variant: M3Button.Text
                text: qsTrId("home.notifications.open_settings")
                onClicked: {
                    notificationDialog.close()
                    controller.openNotificationSettings()
                }
            }
        ]
    }

    M3SnackBarHost {
        id: snackBars
        anchors.fill: parent
    }
}
