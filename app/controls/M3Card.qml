pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// Material 3 card, radius 12, in one of three styles:
//   Filled   - `surfaceContainerHighest`, no shadow
//   Elevated - `surfaceContainerLow` with a shadow (`elevation`, 1 by default)
//   Outlined - `surface` with an `outlineVariant` boundary
// A card with `clickable` set is one target: it shows hover and press and emits `clicked`.
T.Pane {
    id: card

    enum Variant { Filled, Elevated, Outlined }

    property int variant: M3Card.Filled
    property int elevation: variant === M3Card.Elevated ? 1 : 0
    property bool clickable: false
    // A card that is chosen among others (the selected server): tinted `secondaryContainer`.
    property bool selected: false

    signal clicked()

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property color containerColor: selected ? colors.secondaryContainer
                                          : variant === M3Card.Filled ? colors.surfaceContainerHighest
                                          : variant === M3Card.Elevated ? colors.surfaceContainerLow
                                          : colors.surface

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: M3Tokens.spacing.large
    hoverEnabled: clickable
    focusPolicy: clickable ? Qt.StrongFocus : Qt.NoFocus
    Material.foreground: colors.contentOnSurface

    // The content stays in front of the tap area below.
    Component.onCompleted: contentItem.z = 1

    Accessible.role: clickable ? Accessible.Button : Accessible.Pane
    Accessible.onPressAction: if (clickable) card.clicked()
    Keys.onReturnPressed: if (clickable) card.clicked()
    Keys.onSpacePressed: if (clickable) card.clicked()

    background: Rectangle {
        radius: M3Tokens.shape.medium
        color: card.containerColor
        border.width: card.variant === M3Card.Outlined && !card.selected ? 1 : 0
        border.color: card.colors.outlineVariant
        Behavior on color {
            M3ColorAnimation {}
        }

        layer.enabled: card.elevation > 0
        layer.effect: ElevationEffect {
            elevation: card.elevation
        }

        M3StateLayer {
            anchors.fill: parent
            radius: parent.radius
            control: tapArea
            color: card.colors.contentOnSurface
        }
    }

    // Behind the content, so buttons inside the card keep their own presses, but in front of
    // the card itself: the card takes every press that reaches it, so items below it (z < 0,
    // such as the background) never see one.
    MouseArea {
        id: tapArea

        readonly property bool visualFocus: card.visualFocus
        readonly property bool hovered: containsMouse

        parent: card
        anchors.fill: parent
        enabled: card.clickable
        hoverEnabled: true
        onClicked: card.clicked()
    }
}
