import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// One direction of this device's traffic: its title and icon over two rows, the current
// connection's share and the total.
M3Card {
    id: card

    // The figures shown (the traffic data of one direction).
    property string label
    property string iconName
    property string sessionText
    property string totalText
    property bool compact: false

    variant: M3Card.Filled
    padding: compact ? M3Tokens.spacing.medium : M3Tokens.spacing.large

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: card.compact ? M3Tokens.spacing.small : M3Tokens.spacing.medium

        RowLayout {
            Layout.fillWidth: true
            spacing: M3Tokens.spacing.small

            Rectangle {
                Layout.preferredWidth: card.compact ? 32 : 40
                Layout.preferredHeight: Layout.preferredWidth
                radius: width / 2
                color: card.colors.secondaryContainer

                M3Icon {
                    anchors.centerIn: parent
                    name: card.iconName
                    size: card.compact ? 18 : 24
                    color: card.colors.contentOnSecondaryContainer
                }
            }
            M3Label {
                objectName: "trafficTitle"
                Layout.fillWidth: true
                text: card.label
                font: card.compact ? M3Tokens.type.titleSmall : M3Tokens.type.titleMedium
                elide: Text.ElideRight
            }
        }

        // "Current session" and "Total traffic" are English in every language.
        InfoRow {
            objectName: "sessionRow"
            Layout.fillWidth: true
            label: "Current session"
            value: card.sessionText
            compact: card.compact
        }
        InfoRow {
            objectName: "totalRow"
            Layout.fillWidth: true
            label: "Total traffic"
            value: card.totalText
            compact: card.compact
        }
    }
}
