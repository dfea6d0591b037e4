pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 outlined drop-down: the outlined field's shape and floating label, the current
// choice as its text, and an M3Menu-styled list. Use it like ComboBox (model, textRole,
// valueRole, currentIndex, currentValue, indexOfValue()).
T.ComboBox {
    id: combo

    property string label
    property string supportingText

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    readonly property bool floating: currentIndex >= 0 || activeFocus || popup.visible
    readonly property color labelColor: !enabled ? disabledContent
                                      : visualFocus || popup.visible ? colors.primary
                                      : colors.contentOnSurfaceVariant
    readonly property color outlineColor: !enabled ? M3Tokens.withAlpha(colors.contentOnSurface,
                                                                        M3Tokens.stateLayer.disabledContainer)
                                        : visualFocus || popup.visible ? colors.primary
                                        : hovered ? colors.contentOnSurface
                                        : colors.outline
    readonly property color disabledContent: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                 M3Tokens.stateLayer.disabledContent)
    readonly property int boxHeight: 56
    readonly property int supportingHeight: supportingText !== "" ? 20 : 0

    implicitWidth: Math.max(280, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: boxHeight + supportingHeight
    leftPadding: mirrored ? 52 : 16
    rightPadding: mirrored ? 16 : 52
    topPadding: 8
    bottomPadding: 8 + supportingHeight
    font: M3Tokens.type.bodyLarge
    hoverEnabled: true

    Accessible.name: label

    property real floatProgress: floating ? 1 : 0
    Behavior on floatProgress {
        M3NumberAnimation { duration: M3Tokens.motion.fast }
    }

    delegate: M3MenuItem {
        required property var model
        required property var modelData
        required property int index

        width: ListView.view ? ListView.view.width : implicitWidth
        text: combo.textRole ? (Array.isArray(combo.model) ? modelData[combo.textRole]
                                                           : model[combo.textRole])
                             : modelData
        highlighted: combo.highlightedIndex === index
        checkable: true
        checked: combo.currentIndex === index
    }

    indicator: M3Icon {
        x: combo.mirrored ? 16 : combo.width - width - 16
        y: (combo.boxHeight - height) / 2
        name: "arrow_drop_down"
        color: combo.enabled ? combo.colors.contentOnSurfaceVariant : combo.disabledContent
        rotation: combo.popup.visible ? 180 : 0
        Behavior on rotation {
            M3NumberAnimation { duration: M3Tokens.motion.fast }
        }
    }

    contentItem: M3Label {
        text: combo.displayText
        font: combo.font
        color: combo.enabled ? combo.colors.contentOnSurface : combo.disabledContent
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    background: Item {
        implicitWidth: 280
        implicitHeight: 56

        M3FieldOutline {
            width: parent.width
            height: combo.boxHeight
            color: combo.outlineColor
            strokeWidth: combo.visualFocus || combo.popup.visible ? 2 : 1
            notchWidth: combo.label !== "" ? (floatingLabel.width + 8) * combo.floatProgress : 0
            notchStart: combo.mirrored ? width - 12 - notchWidth : 12
        }

        M3Label {
            id: floatingLabel
            visible: combo.label !== ""
            text: combo.label
            color: combo.labelColor
            font.pixelSize: 16 - 4 * combo.floatProgress
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width - 68)
            x: combo.mirrored ? parent.width - 16 - width : 16
            y: (combo.boxHeight - height) / 2 * (1 - combo.floatProgress) - height / 2 * combo.floatProgress
            // While resting, the label stands where the empty choice would be.
            opacity: combo.floatProgress > 0 || combo.currentIndex < 0 ? 1 : 0
        }

        M3Label {
            visible: combo.supportingText !== ""
            text: combo.supportingText
            color: combo.colors.contentOnSurfaceVariant
            font: M3Tokens.type.bodySmall
            x: 16
            width: parent.width - 32
            y: combo.boxHeight + 4
        }
    }

    popup: T.Popup {
        y: combo.boxHeight
        width: combo.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 320)
        topPadding: M3Tokens.spacing.small
        bottomPadding: M3Tokens.spacing.small

        enter: Transition {
            M3NumberAnimation { property: "opacity"; from: 0; to: 1; duration: M3Tokens.motion.fast }
        }
        exit: Transition {
            M3NumberAnimation { property: "opacity"; from: 1; to: 0; duration: M3Tokens.motion.fast }
        }

        background: M3MenuSurface {}

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: combo.delegateModel
            currentIndex: combo.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
    }
}
