import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 list item: a headline (`text`), an optional supporting line, and slots at both
// ends; 56 high with one line, 72 with two. The slots take an icon name or any component
// (an avatar, a flag, a switch, an icon button):
//
//     M3ListItem {
//         text: fileName; supportingText: fullPath
//         leadingIconName: "apps"
//         trailing: M3IconButton { iconName: "delete"; toolTip: ...; onClicked: ... }
//     }
T.ItemDelegate {
    id: listItem

    property string supportingText
    property string leadingIconName
    property string trailingIconName
    property Component leading
    property Component trailing
    // Chosen among its siblings: tinted `secondaryContainer`.
    property bool selected: false

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color disabledContent: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                 M3Tokens.stateLayer.disabledContent)

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(supportingText !== "" ? 72 : 56,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: mirrored ? M3Tokens.spacing.extraLarge : M3Tokens.spacing.large
    rightPadding: mirrored ? M3Tokens.spacing.large : M3Tokens.spacing.extraLarge
    topPadding: M3Tokens.spacing.small
    bottomPadding: M3Tokens.spacing.small
    spacing: M3Tokens.spacing.large
    hoverEnabled: true

    Accessible.name: text
    Accessible.description: supportingText

    contentItem: RowLayout {
        spacing: listItem.spacing

        M3Icon {
            visible: listItem.leadingIconName !== "" && !listItem.leading
            name: listItem.leadingIconName
            color: listItem.enabled ? listItem.colors.contentOnSurfaceVariant : listItem.disabledContent
        }
        Loader {
            active: listItem.leading !== null
            visible: active
            sourceComponent: listItem.leading
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            M3Label {
                Layout.fillWidth: true
                text: listItem.text
                font: M3Tokens.type.bodyLarge
                color: listItem.enabled ? listItem.colors.contentOnSurface : listItem.disabledContent
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            M3Label {
                Layout.fillWidth: true
                visible: listItem.supportingText !== ""
                text: listItem.supportingText
                color: listItem.enabled ? listItem.colors.contentOnSurfaceVariant : listItem.disabledContent
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        M3Icon {
            visible: listItem.trailingIconName !== "" && !listItem.trailing
            name: listItem.trailingIconName
            color: listItem.enabled ? listItem.colors.contentOnSurfaceVariant : listItem.disabledContent
        }
        Loader {
            active: listItem.trailing !== null
            visible: active
            sourceComponent: listItem.trailing
        }
    }

    background: Rectangle {
        color: listItem.selected ? listItem.colors.secondaryContainer : "transparent"
        Behavior on color {
            M3ColorAnimation {}
        }

        M3StateLayer {
            anchors.fill: parent
            control: listItem
            color: listItem.colors.contentOnSurface
        }
    }
}
