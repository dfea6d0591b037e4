import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// One server on the servers screen: avatar, name and flag, its traffic bar, its payment badge
// and, for the selected server, the connect or stop button. The selected card is raised.
M3Card {
    id: card

    property serverView server
    // `selected` (of M3Card): it is the screen's selected server.
    // The VPN runs, on this server.
    property bool runningHere: false
    // A connect or disconnect runs, on this server.
    property bool busy: false

    // A tap on the card: make it the screen's selected server.
    signal selectRequested()
    // The button: connect to it, or stop.
    signal toggleRequested()

    readonly property ServerCardPresenter presenter: ServerCardPresenter {
        server: card.server
        selected: card.selected
        runningHere: card.runningHere
        busy: card.busy
    }
    readonly property string flagText: server.flag

    variant: M3Card.Elevated
    elevation: selected ? 8 : 2
    clickable: true
    padding: M3Tokens.spacing.medium
    onClicked: if (!card.busy) card.selectRequested()

    Accessible.name: presenter.name

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: M3Tokens.spacing.medium

        Rectangle {
            objectName: "serverAvatar"
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: M3Tokens.toneColor(card.presenter.avatarTone, card.Material.theme)

            M3Label {
                objectName: "serverInitial"
                anchors.fill: parent
                text: card.presenter.initial
                font: M3Tokens.type.titleMedium
                color: M3Tokens.toneContentColor(card.presenter.avatarTone, card.Material.theme)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.small

            RowLayout {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.small

                M3Flag {
                    visible: CountryFlags.countryCodeOf(card.flagText) !== ""
                    country: card.flagText
                    size: 15
                }
                M3Label {
                    objectName: "serverName"
                    Layout.fillWidth: true
                    text: card.presenter.name
                    font: M3Tokens.type.titleMedium
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            M3ProgressBar {
                objectName: "serverTrafficBar"
                Layout.fillWidth: true
                indeterminate: false
                value: card.presenter.trafficFraction
                color: M3Tokens.toneColor(card.presenter.trafficTone, card.Material.theme)
            }
        }

        Rectangle {
            // At least as wide as the widest English badge, so the traffic bars line up.
            Layout.preferredWidth: Math.max(64, badgeText.implicitWidth + 2 * M3Tokens.spacing.small)
            Layout.preferredHeight: 24
            radius: M3Tokens.shape.small
            color: "transparent"
            border.width: 1
            border.color: M3Tokens.withAlpha(badgeText.color, 0.5)

            M3Label {
                id: badgeText
                objectName: "serverBadge"
                anchors.centerIn: parent
                text: {
                    switch (card.presenter.badge) {
                    case ServerCardPresenter.Badge.open:
                        return qsTrId("servers.badge.open")
                    case ServerCardPresenter.Badge.locked:
                        return qsTrId("servers.badge.locked")
                    default:
                        return qsTrId("servers.badge.free")
                    }
                }
                font: M3Tokens.type.labelMedium
                color: M3Tokens.toneColor(card.presenter.badgeTone, card.Material.theme)
            }
        }

        M3Button {
            id: toggle
            objectName: "serverToggleButton"

            // What the button says; the label shown follows it with a 180 ms cross-fade.
            readonly property int wanted: card.presenter.buttonLabel
            property int shown
            Component.onCompleted: shown = wanted

            Layout.preferredWidth: Math.max(implicitWidth, 96)
            enabled: card.presenter.buttonEnabled
            destructive: shown === ServerCardPresenter.ButtonLabel.stop
            busy: shown === ServerCardPresenter.ButtonLabel.progress
            text: shown === ServerCardPresenter.ButtonLabel.stop ? qsTrId("servers.card.stop")
                                                                 : qsTrId("servers.card.connect")
            onClicked: card.toggleRequested()

            onWantedChanged: fade.restart()
            SequentialAnimation {
                id: fade
                NumberAnimation {
                    target: toggle.contentItem
                    property: "opacity"
                    to: 0
                    duration: 90
                    easing.type: Easing.InCubic
                }
                // Read when it runs: the label may have changed again during the fade.
                ScriptAction { script: toggle.shown = toggle.wanted }
                NumberAnimation {
                    target: toggle.contentItem
                    property: "opacity"
                    to: 1
                    duration: 90
                    easing.type: Easing.OutCubic
                }
            }
        }
    }
}
