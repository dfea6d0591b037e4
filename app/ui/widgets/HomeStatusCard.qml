import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The status card at the top of the servers screen: whether the VPN runs, with a power
// button and a ring pulsing behind it, and the user's traffic against the allowance.
M3Card {
    id: card

    // Progress through the screen's pulse animation, 0 to 1.
    property real pulse: 0
    property bool running: false
    property real bytesUsed: 0
    // The allowance in bytes, or null/undefined when there is none.
    property var byteLimit: null
    // The signed-in user, or null in guest mode.
    property var user: null

    // The power button was pressed.
    signal toggleRequested()

    readonly property real usageFraction: TrafficMeter.fraction(bytesUsed, byteLimit)
    readonly property int usageTone: TrafficMeter.usageTone(usageFraction)
    readonly property int circleTone: running ? StatusTone.Tone.success : StatusTone.Tone.neutral

    variant: M3Card.Elevated
    padding: M3Tokens.spacing.large

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: M3Tokens.spacing.large

        Item {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64

            // Grows from 24 to 60 and fades out over each period of the pulse.
            Rectangle {
                objectName: "statusPulseRing"
                anchors.centerIn: parent
                width: 24 + 36 * card.pulse
                height: width
                radius: width / 2
                color: M3Tokens.toneColor(card.running ? StatusTone.Tone.success
                                                       : StatusTone.Tone.plain, card.Material.theme)
                opacity: (1 - card.pulse) * (card.running ? 0.3 : 0.12)
            }

            Rectangle {
                objectName: "statusCircle"
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                color: M3Tokens.toneColor(card.circleTone, card.Material.theme)
                Behavior on color {
                    M3ColorAnimation {}
                }

                M3IconButton {
                    objectName: "statusPowerButton"
                    anchors.centerIn: parent
                    iconName: "power_settings_new"
                    iconColor: M3Tokens.toneContentColor(card.circleTone, card.Material.theme)
                    toolTip: card.running ? qsTrId("servers.card.stop")
                                          : qsTrId("servers.card.connect")
                    onClicked: card.toggleRequested()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.extraSmall

            M3Label {
                objectName: "statusTitle"
                Layout.fillWidth: true
                text: card.running ? qsTrId("vpn.status.connected")
                                   : qsTrId("vpn.status.disconnected")
                font: M3Tokens.type.titleMedium
                elide: Text.ElideRight
            }
            M3Label {
                objectName: "statusUsage"
                Layout.fillWidth: true
                // Right to left the figure is isolated, so its unit stays after the number.
                readonly property string figure: AppLocalizations.format.bytesIn(card.bytesUsed,
                                                                                 LocalizedFormat.MB)
                text: card.user ? qsTrId("vpn.status.traffic_used").arg(
                                      AppLocalizations.rightToLeft ? "\u2068" + figure + "\u2069"
                                                                   : figure)
                                : qsTrId("vpn.status.guest_mode")
                color: card.colors.contentOnSurfaceVariant
                elide: Text.ElideRight
            }
            M3ProgressBar {
                objectName: "statusUsageBar"
                Layout.fillWidth: true
                Layout.topMargin: M3Tokens.spacing.small
                indeterminate: false
                value: card.usageFraction
                color: M3Tokens.toneColor(card.usageTone, card.Material.theme)
            }
        }
    }
}
