import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// One option of a single choice, as a list row: a radio mark, the option's name and an
// optional line that explains it. The chosen row is tinted with `secondaryContainer`. Rows of
// one choice share a ButtonGroup (or sit in one parent, which makes them exclusive already).
T.RadioDelegate {
    id: choice

    property string supportingText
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

    indicator: Rectangle {
        x: choice.mirrored ? choice.width - width - choice.rightPadding : choice.leftPadding
        y: (choice.height - height) / 2
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: !choice.enabled ? choice.disabledContent
                      : choice.checked ? choice.colors.primary
                      : choice.colors.contentOnSurfaceVariant
        Behavior on border.color {
            M3ColorAnimation { duration: M3Tokens.motion.fast }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: parent.border.color
            scale: choice.checked ? 1 : 0
            Behavior on scale {
                M3NumberAnimation { duration: M3Tokens.motion.fast }
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0

        M3Label {
            Layout.fillWidth: true
            // Room for the radio mark; layouts mirror their margins themselves.
            Layout.leftMargin: 20 + choice.spacing
            text: choice.text
            font: M3Tokens.type.bodyLarge
            color: choice.enabled ? choice.colors.contentOnSurface : choice.disabledContent
            wrapMode: Text.Wrap
        }
        M3Label {
            Layout.fillWidth: true
            Layout.leftMargin: 20 + choice.spacing
            visible: choice.supportingText !== ""
            text: choice.supportingText
            color: choice.enabled ? choice.colors.contentOnSurfaceVariant : choice.disabledContent
            wrapMode: Text.Wrap
        }
    }

    background: Rectangle {
        implicitHeight: 56
        radius: M3Tokens.shape.medium
        color: choice.checked ? choice.colors.secondaryContainer : "transparent"
        Behavior on color {
            M3ColorAnimation {}
        }

        M3StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: choice
            color: choice.colors.contentOnSurface
        }
    }
}
