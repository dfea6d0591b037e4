import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// A Material 3 common button: a 40-high pill, labelled as written (never in capitals).
//   Filled   - the main action of a view, on `primary`
//   Tonal    - a secondary action that still stands out, on `secondaryContainer`
//   Outlined - a medium-emphasis action with a boundary in `outline`
//   Text     - the lowest emphasis: dialog actions, links
// While `busy` it shows a small spinner in place of its label, keeps its size and ignores
// presses, so a running request cannot be started twice.
T.Button {
    id: button

    enum Variant { Filled, Tonal, Outlined, Text }

    property int variant: M3Button.Filled
    // A Material icon before the label (M3Icon name), or none.
    property string iconName
    // A Material icon after the label, e.g. a forward chevron on a link; directional icons
    // turn round right to left.
    property string trailingIconName
    property bool busy: false
    // An action that destroys or ends something: the error colour instead of primary.
    property bool destructive: false

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property bool hasContainer: variant === M3Button.Filled || variant === M3Button.Tonal
    readonly property color contentColor: {
        if (!enabled)
            return M3Tokens.withAlpha(colors.contentOnSurface, M3Tokens.stateLayer.disabledContent)
        switch (variant) {
        case M3Button.Filled:
            return destructive ? colors.contentOnError : colors.contentOnPrimary
        case M3Button.Tonal:
            return destructive ? colors.contentOnErrorContainer : colors.contentOnSecondaryContainer
        default:
            return destructive ? colors.error : colors.primary
        }
    }
    readonly property color containerColor: {
        if (!hasContainer)
            return "transparent"
        if (!enabled)
            return M3Tokens.withAlpha(colors.contentOnSurface, M3Tokens.stateLayer.disabledContainer)
        if (variant === M3Button.Filled)
            return destructive ? colors.error : colors.primary
        return destructive ? colors.errorContainer : colors.secondaryContainer
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40

    // Material 3: 24 each side, 16 on the icon's side; text buttons 12 (16 after an icon).
    readonly property int sidePadding: variant === M3Button.Text ? 12 : 24
    readonly property int iconSidePadding: variant === M3Button.Text ? 12 : 16
    readonly property bool hasIcon: iconName !== ""
    readonly property bool hasTrailingIcon: trailingIconName !== ""
    readonly property int startPadding: hasIcon ? iconSidePadding : sidePadding
    readonly property int endPadding: hasTrailingIcon ? iconSidePadding : sidePadding
    leftPadding: mirrored ? endPadding : startPadding
    rightPadding: mirrored ? startPadding : endPadding
    topPadding: 0
    bottomPadding: 0
    spacing: M3Tokens.spacing.small
    font: M3Tokens.type.labelLarge
    hoverEnabled: true

    Accessible.name: text

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight

        RowLayout {
            id: content
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: button.spacing
            opacity: button.busy ? 0 : 1
            Behavior on opacity {
                M3NumberAnimation { duration: M3Tokens.motion.fast }
            }

            M3Icon {
                visible: button.hasIcon
                name: button.iconName
                size: 18
                color: button.contentColor
            }
            M3Label {
                Layout.fillWidth: true
                text: button.text
                font: button.font
                color: button.contentColor
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
            M3Icon {
                visible: button.hasTrailingIcon
                name: button.trailingIconName
                size: 18
                color: button.contentColor
            }
        }

        M3CircularProgress {
            anchors.centerIn: parent
            size: 18
            strokeWidth: 2
            color: button.contentColor
            visible: button.busy
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: height / 2
        color: button.containerColor
        border.width: button.variant === M3Button.Outlined ? 1 : 0
        border.color: button.enabled
                      ? (button.destructive ? button.colors.error : button.colors.outline)
                      : M3Tokens.withAlpha(button.colors.contentOnSurface,
                                           M3Tokens.stateLayer.disabledContainer)
        Behavior on color {
            M3ColorAnimation {}
        }

        M3StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: button
            color: button.contentColor
        }
    }

    // Presses and keys that arrive while busy go nowhere.
    MouseArea {
        anchors.fill: parent
        enabled: button.busy
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
    }
    Keys.onPressed: event => event.accepted = button.busy
    Keys.onReleased: event => event.accepted = button.busy
}
