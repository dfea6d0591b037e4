import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 outlined text field: 56 high, a label that rests inside the field and floats into
// the boundary once the field has focus or text, an optional leading icon, supporting text or
// an error below, and for passwords an eye button that shows or hides the text.
// Colours come from the scheme: label and placeholder `onSurfaceVariant`, boundary `outline`,
// `primary` while focused, `error` while `errorText` is set.
T.TextField {
    id: field

    // The field's name; it is also the accessible name.
    property string label
    // A line under the field (a hint); replaced by `errorText` while that is set.
    property string supportingText
    property string errorText
    property string leadingIconName
    // Hides the text and offers the eye button that reveals it.
    property bool password: false
    property bool revealed: false
    // How long the cursor blinks after the field gets the focus or the cursor moves; then it
    // stays lit, as on Windows (its caret time-out) and GTK, so that a field left with the
    // focus draws no frames.
    property int cursorBlinkTime: 5000

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    // A text field is no Control and has no `mirrored` of its own.
    readonly property bool mirrored: LayoutMirroring.enabled
    readonly property bool hasError: errorText !== ""
    readonly property bool floating: activeFocus || length > 0 || preeditText.length > 0
    readonly property bool hasSupportingLine: supportingText !== "" || hasError

    readonly property color labelColor: !enabled ? disabledContentColor
                                      : hasError ? colors.error
                                      : activeFocus ? colors.primary
                                      : colors.contentOnSurfaceVariant
    readonly property color placeholderColor: colors.contentOnSurfaceVariant
    readonly property color outlineColor: !enabled ? M3Tokens.withAlpha(colors.contentOnSurface,
                                                                        M3Tokens.stateLayer.disabledContainer)
                                        : hasError ? colors.error
                                        : activeFocus ? colors.primary
                                        : hovered ? colors.contentOnSurface
                                        : colors.outline
    readonly property color supportingColor: !enabled ? disabledContentColor
                                           : hasError ? colors.error
                                           : colors.contentOnSurfaceVariant
    readonly property color disabledContentColor: M3Tokens.withAlpha(colors.contentOnSurface,
                                                                     M3Tokens.stateLayer.disabledContent)

    readonly property int boxHeight: 56
    readonly property int supportingHeight: hasSupportingLine ? 20 : 0
    readonly property int startPadding: leadingIconName !== "" ? 52 : 16
    readonly property int endPadding: password || hasError ? 52 : 16

    implicitWidth: 280
    implicitHeight: boxHeight + supportingHeight
    leftPadding: mirrored ? endPadding : startPadding
    rightPadding: mirrored ? startPadding : endPadding
    topPadding: 8
    bottomPadding: 8 + supportingHeight
    verticalAlignment: TextInput.AlignVCenter
    // Set, not left to the text's own direction: so it mirrors with the layout, and the caret
    // of an empty field stands where the label and the placeholder start.
    horizontalAlignment: TextInput.AlignLeft

    font: M3Tokens.type.bodyLarge
    color: enabled ? colors.contentOnSurface : disabledContentColor
    selectionColor: colors.primary
    selectedTextColor: colors.contentOnPrimary
    echoMode: password && !revealed ? TextInput.Password : TextInput.Normal
    passwordCharacter: "\u2022"
    // The cursor is a component the field makes as its own child, so it reaches the field by
    // id; qmllint sees neither that context nor the type of the style hints (a QObject to it).
    // qmllint disable unqualified type
    cursorDelegate: Rectangle {
        id: cursor
        objectName: "fieldCursor"

        readonly property bool blinking: blink.running
        property int toggles: 0

        color: field.Material.accentColor
        width: 2
        visible: field.activeFocus && !field.readOnly && field.selectionStart === field.selectionEnd

        function wake() {
            toggles = 0
            opacity = 1
            // A new blink phase, only where the binding lets the timer run.
            if (blink.running)
                blink.restart()
        }

        Connections {
            target: field
            function onCursorPositionChanged() { cursor.wake() }
            function onActiveFocusChanged() { cursor.wake() }
        }

        Timer {
            id: blink
            interval: Qt.styleHints.cursorFlashTime / 2
            // An even count ends lit.
            running: field.activeFocus && !field.readOnly && interval > 0
                     && cursor.toggles < 2 * Math.ceil(field.cursorBlinkTime / interval / 2)
            repeat: true
            onTriggered: {
                cursor.opacity = cursor.opacity > 0 ? 0 : 1
                ++cursor.toggles
            }
            onRunningChanged: cursor.opacity = 1
        }
    }
    // qmllint enable unqualified type
    hoverEnabled: true
    selectByMouse: true

    Accessible.name: label !== "" ? label : placeholderText
    Accessible.description: hasError ? errorText : supportingText

    // 0 while the label rests inside the field, 1 once it sits in the boundary.
    property real floatProgress: floating || label === "" ? 1 : 0
    Behavior on floatProgress {
        M3NumberAnimation { duration: M3Tokens.motion.fast }
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    background: Item {
        implicitWidth: 280
        implicitHeight: 56

        M3FieldOutline {
            id: outline
            width: parent.width
            height: field.boxHeight
            color: field.outlineColor
            strokeWidth: field.activeFocus ? 2 : 1
            notchWidth: field.label !== "" ? (floatingLabel.width + 8) * field.floatProgress : 0
            notchStart: field.mirrored ? width - 12 - notchWidth : 12
        }

        M3Icon {
            visible: field.leadingIconName !== ""
            name: field.leadingIconName
            x: field.mirrored ? parent.width - 12 - width : 12
            y: (field.boxHeight - height) / 2
            color: field.enabled ? field.colors.contentOnSurfaceVariant : field.disabledContentColor
        }

        M3Label {
            id: floatingLabel
            objectName: "fieldLabel"
            visible: field.label !== ""
            text: field.label
            color: field.labelColor
            font.pixelSize: 16 - 4 * field.floatProgress
            font.letterSpacing: 0.5 - 0.1 * field.floatProgress
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width - field.startPadding - field.endPadding)
            readonly property real startOffset: field.startPadding
                                                + (16 - field.startPadding) * field.floatProgress
            x: field.mirrored ? parent.width - startOffset - width : startOffset
            y: (field.boxHeight - height) / 2 * (1 - field.floatProgress) - height / 2 * field.floatProgress
        }

        M3Label {
            objectName: "fieldSupportingText"
            visible: field.hasSupportingLine
            text: field.hasError ? field.errorText : field.supportingText
            color: field.supportingColor
            font: M3Tokens.type.bodySmall
            elide: Text.ElideRight
            x: 16
            width: parent.width - 32
            y: field.boxHeight + 4
        }
    }

    M3Label {
        objectName: "fieldPlaceholder"
        visible: field.length === 0 && field.preeditText.length === 0
                 && (field.label === "" || field.activeFocus)
        text: field.placeholderText
        color: field.placeholderColor
        font: field.font
        elide: Text.ElideRight
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        y: (field.boxHeight - height) / 2
    }

    M3IconButton {
        objectName: "passwordEye"
        visible: field.password
        iconName: field.revealed ? "visibility_off" : "visibility"
        toolTip: field.revealed ? qsTrId("common.hide_password") : qsTrId("common.show_password")
        x: field.mirrored ? 4 : field.width - width - 4
        y: (field.boxHeight - height) / 2
        onClicked: field.revealed = !field.revealed
    }

    M3Icon {
        visible: field.hasError && !field.password
        name: "error"
        color: field.colors.error
        x: field.mirrored ? 12 : field.width - width - 12
        y: (field.boxHeight - height) / 2
    }
}
