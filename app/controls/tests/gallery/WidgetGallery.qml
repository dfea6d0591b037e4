import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// Every shared control in its main states, for review in both themes and right to left.
// `scene` picks what is open over the page: nothing ("controls"), a dialog with a snack bar,
// the drawer, or the language menu.
Page {
    id: gallery

    property string scene: "controls"
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    background: Rectangle {
        color: gallery.colors.pageBackground
    }

    header: M3TopAppBar {
        objectName: "galleryAppBar"
        title: "Zuvo-VPN"
        centerTitle: true
        navigationIconName: "menu"
        navigationToolTip: qsTrId("common.settings")

        M3IconButton {
            iconName: "settings"
            toolTip: qsTrId("common.settings")
        }
        M3IconButton {
            iconName: "dark_mode"
            toolTip: qsTrId("home.appbar.language")
        }
    }

    footer: M3NavigationBar {
        objectName: "navigationBar"
        currentIndex: 1
        M3NavigationBarItem {
            iconName: "sell"
            text: qsTrId("admin.nav.plans")
        }
        M3NavigationBarItem {
            iconName: "dns"
            text: qsTrId("admin.nav.servers")
        }
        M3NavigationBarItem {
            iconName: "people"
            text: qsTrId("admin.nav.users")
        }
        M3NavigationBarItem {
            iconName: "history"
            text: qsTrId("admin.nav.audit")
        }
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: M3Tokens.spacing.extraLarge
        columns: 3
        columnSpacing: M3Tokens.spacing.huge
        rowSpacing: M3Tokens.spacing.large
        visible: gallery.scene === "controls"

        // Buttons, fields and drop-down.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 300
            spacing: M3Tokens.spacing.medium

            Flow {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.small
                M3Button {
                    objectName: "filledButton"
                    text: qsTrId("servers.card.connect")
                }
                M3Button {
                    iconName: "workspace_premium"
                    text: qsTrId("vpn.get_premium")
                }
                M3Button {
                    objectName: "busyButton"
                    text: qsTrId("auth.sign_in.action")
                    busy: true
                }
                M3Button {
                    variant: M3Button.Tonal
                    text: qsTrId("auth.get_key")
                }
                M3Button {
                    variant: M3Button.Outlined
                    iconName: "refresh"
                    text: qsTrId("root.try_again")
                }
                M3Button {
                    variant: M3Button.Text
                    text: qsTrId("auth.forgot_password.link")
                }
                M3Button {
                    enabled: false
                    text: qsTrId("common.save")
                }
                M3Button {
                    variant: M3Button.Outlined
                    destructive: true
                    iconName: "delete"
                    text: qsTrId("home.drawer.logout")
                }
            }
            Row {
                spacing: M3Tokens.spacing.extraSmall
                M3IconButton {
                    objectName: "backButton"
                    iconName: "arrow_back"
                    toolTip: "Back"
                }
                M3IconButton {
                    iconName: "chevron_right"
                    toolTip: "Next"
                }
                M3IconButton {
                    iconName: "edit"
                    toolTip: "Edit"
                }
                M3IconButton {
                    iconName: "delete"
                    iconColor: gallery.colors.error
                    toolTip: "Delete"
                }
            }
            M3TextField {
                objectName: "emptyField"
                Layout.fillWidth: true
                label: qsTrId("common.email")
                leadingIconName: "mail"
            }
            M3TextField {
                objectName: "focusedField"
                Layout.fillWidth: true
                label: qsTrId("auth.access_code")
                placeholderText: "ABC123"
                supportingText: qsTrId("auth.code_note")
                Component.onCompleted: forceActiveFocus()
            }
            M3TextField {
                objectName: "errorField"
                Layout.fillWidth: true
                label: qsTrId("common.password")
                password: true
                text: "12345"
                errorText: qsTrId("auth.error.password_too_short")
            }
            M3TextField {
                Layout.fillWidth: true
                label: qsTrId("auth.full_name")
                text: "Layla Haddad"
                enabled: false
            }
            M3ComboBox {
                Layout.fillWidth: true
                label: qsTrId("common.plan")
                model: ["Premium", "Basic"]
            }
        }

        // Selection, progress, tabs and lists.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 300
            spacing: M3Tokens.spacing.medium

            M3TabBar {
                Layout.fillWidth: true
                currentIndex: 1
                M3TabButton {
                    text: qsTrId("common.code")
                }
                M3TabButton {
                    text: qsTrId("common.email")
                }
            }
            M3Switch {
                objectName: "checkedSwitch"
                Layout.fillWidth: true
                text: qsTrId("admin.users.active")
                checked: true
            }
            M3Switch {
                Layout.fillWidth: true
                text: qsTrId("admin.users.is_admin")
            }
            RowLayout {
                M3Switch {
                    checked: true
                    enabled: false
                }
                M3Switch {
                    enabled: false
                }
                M3CheckBox {
                    text: qsTrId("auth.remember_me")
                    checked: true
                }
            }
            M3Card {
                Layout.fillWidth: true
                variant: M3Card.Outlined
                padding: M3Tokens.spacing.extraSmall
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    M3ChoiceItem {
                        Layout.fillWidth: true
                        text: qsTrId("settings.mode.allow")
                        supportingText: qsTrId("settings.mode.allow.description")
                        checked: true
                    }
                    M3ChoiceItem {
                        Layout.fillWidth: true
                        text: qsTrId("settings.mode.disallow")
                        supportingText: qsTrId("settings.mode.disallow.description")
                    }
                }
            }
            M3ProgressBar {
                Layout.fillWidth: true
                value: 0.6
            }
            M3ProgressBar {
                Layout.fillWidth: true
                indeterminate: true
            }
            M3ProgressBar {
                Layout.fillWidth: true
                value: 0.8
                color: "#ef6c00"
            }
            Row {
                spacing: M3Tokens.spacing.large
                M3CircularProgress {
                    indeterminate: false
                    value: 0.7
                }
                M3CircularProgress {}
                M3CircularProgress {
                    size: 24
                    strokeWidth: 3
                }
            }
            M3ListItem {
                Layout.fillWidth: true
                text: "firefox.exe"
                supportingText: "C:\\Program Files\\Mozilla Firefox\\firefox.exe"
                leadingIconName: "apps"
                trailing: M3IconButton {
                    iconName: "delete"
                    toolTip: "Delete"
                }
            }
            M3ListItem {
                Layout.fillWidth: true
                selected: true
                text: qsTrId("servers.change_server")
                leading: M3Flag {
                    country: "🇩🇪"
                    size: 24
                }
                trailingIconName: "chevron_right"
            }
        }

        // Cards, flags and the status views.
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.medium

            M3Card {
                objectName: "serverCard"
                Layout.fillWidth: true
                variant: M3Card.Elevated
                clickable: true
                ColumnLayout {
                    anchors.fill: parent
                    spacing: M3Tokens.spacing.small
                    RowLayout {
                        spacing: M3Tokens.spacing.medium
                        M3Flag {
                            country: "de"
                            size: 30
                        }
                        ColumnLayout {
                            spacing: 0
                            Layout.fillWidth: true
                            M3Label {
                                text: "Germany - Frankfurt"
                                font: M3Tokens.type.titleMedium
                            }
                            M3Label {
                                objectName: "usageLabel"
                                text: AppLocalizations.format.bytes(1572864) + " / "
                                      + AppLocalizations.format.bytes(1099511627776, LocalizedFormat.GB)
                                color: gallery.colors.contentOnSurfaceVariant
                            }
                        }
                    }
                    M3ProgressBar {
                        Layout.fillWidth: true
                        value: 0.35
                    }
                    M3Button {
                        Layout.alignment: Qt.AlignRight
                        variant: M3Button.Tonal
                        text: qsTrId("servers.card.stop")
                    }
                }
            }
            RowLayout {
                spacing: M3Tokens.spacing.medium
                M3Card {
                    Layout.fillWidth: true
                    M3Label {
                        text: qsTrId("common.download") + "\n" + AppLocalizations.format.clock(4503)
                    }
                }
                M3Card {
                    Layout.fillWidth: true
                    variant: M3Card.Outlined
                    M3Label {
                        text: qsTrId("common.upload") + "\n" + AppLocalizations.format.price(999, "usd")
                    }
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.small
                M3Chip {
                    iconName: "verified"
                    emphasized: true
                    text: "active"
                }
                M3Chip {
                    iconName: "workspace_premium"
                    text: "Premium Monthly"
                }
                M3Chip {
                    text: qsTrId("account.administrator")
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.small
                Repeater {
                    model: ["🇩🇪", "🇳🇱", "🇫🇮", "🇺🇸", "🇯🇵", "🇬🇧", "🇸🇬", "xx"]
                    M3Flag {
                        required property string modelData
                        country: modelData
                        size: 24
                    }
                }
            }
            M3StatusView {
                Layout.fillWidth: true
                Layout.preferredHeight: 200
                error: true
                iconName: "cloud_off"
                text: qsTrId("servers.error.load_failed")
                actionText: qsTrId("root.try_again")
            }
            M3LoadingView {
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                text: qsTrId("account.loading_plans")
            }
        }
    }

    // The page under the overlay scenes.
    ListView {
        anchors.fill: parent
        visible: gallery.scene !== "controls"
        model: ["🇩🇪", "🇳🇱", "🇫🇮", "🇺🇸"]
        delegate: M3ListItem {
            required property string modelData
            width: ListView.view.width
            text: CountryFlags.countryCodeOf(modelData).toUpperCase()
            supportingText: qsTrId("vpn.status.disconnected")
            leading: M3Flag {
                country: modelData
                size: 24
            }
        }
    }

    M3Dialog {
        objectName: "dialog"
        visible: gallery.scene === "dialog"
        dismissible: false
        title: qsTrId("home.notifications.title")
        text: qsTrId("home.notifications.message") + "."
        actions: [
            M3Button {
                variant: M3Button.Text
                text: qsTrId("common.cancel")
            },
            M3Button {
                variant: M3Button.Text
                text: qsTrId("home.notifications.open_settings")
            }
        ]
        M3TextField {
            Layout.fillWidth: true
            label: qsTrId("auth.code_dialog.enter_code")
            placeholderText: "ABC123"
        }
    }

    M3SnackBarHost {
        id: snackBars
        anchors.fill: parent
        timeout: 60000
        Component.onCompleted: {
            if (gallery.scene === "dialog")
                snackBars.show(qsTrId("vpn.error.cannot_start_now"), qsTrId("vpn.action.subscribe"))
        }
    }

    M3NavigationDrawer {
        visible: gallery.scene === "drawer"
        header: RowLayout {
            spacing: M3Tokens.spacing.medium
            M3Icon {
                name: "vpn_lock"
                size: 40
                color: gallery.colors.primary
            }
            M3Label {
                text: "Zuvo-VPN"
                font: M3Tokens.type.titleLarge
            }
        }
        M3DrawerItem {
            iconName: "person"
            text: qsTrId("common.account")
            selected: true
        }
        M3DrawerItem {
            iconName: "admin_panel_settings"
            text: qsTrId("home.drawer.admin_panel")
        }
        M3DrawerItem {
            iconName: "workspace_premium"
            text: qsTrId("common.subscription")
        }
        M3DrawerItem {
            iconName: "settings"
            text: qsTrId("common.settings")
        }
        M3DrawerItem {
            iconName: "logout"
            text: qsTrId("home.drawer.logout")
        }
    }

    M3Menu {
        id: languageMenu
        x: gallery.mirrored ? M3Tokens.spacing.large : gallery.width - width - M3Tokens.spacing.large
        y: 0
        visible: gallery.scene === "menu"
        Repeater {
            model: AppLocalizations.supportedLanguages
            M3MenuItem {
                required property string modelData
                text: AppLocalizations.nativeLanguageName(modelData)
                checkable: true
                checked: modelData === AppLocalizations.activeLanguageCode
                leading: M3Flag {
                    country: CountryFlags.countryOfLanguage(modelData)
                }
            }
        }
    }
}
