import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The dialog of a console tab, showing whatever form its controller opened: text and number
// fields, switches and drop-downs, in a column that scrolls when the window is too short.
// Accepting asks the controller to send (`submitted`); the dialog closes once the form is sent
// and stays open, with the reason under the fields, when sending failed. A raw figure (bytes,
// cents, an ISO time) shows its readable form under its field as it is typed.
M3Dialog {
    id: dialog

    required property AdminForm form
    signal submitted()

    objectName: "formDialog"
    title: form.title
    dismissible: !form.busy

    actions: [
        M3Button {
            objectName: "formCancel"
            variant: M3Button.Text
            text: qsTrId("common.cancel")
            enabled: !dialog.form.busy
            onClicked: dialog.reject()
        },
        M3Button {
            objectName: "formAccept"
            variant: M3Button.Text
            text: dialog.form.acceptText
            enabled: dialog.form.acceptable
            busy: dialog.form.busy
            onClicked: dialog.submitted()
        }
    ]

    Flickable {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        Layout.minimumHeight: Math.min(contentHeight, 120)
        contentHeight: fields.implicitHeight + 2 * M3Tokens.spacing.small
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            // Room above the first field for its floating label.
            y: M3Tokens.spacing.small
            width: scroller.width
            spacing: M3Tokens.spacing.medium

            Repeater {
                model: dialog.form

                delegate: Loader {
                    id: row

                    required property int index
                    required property string key
                    required property string label
                    required property int kind
                    required property string text
                    required property string placeholder
                    required property bool checked
                    required property var choices
                    required property int choice
                    required property string error
                    required property string hint

                    Layout.fillWidth: true
                    sourceComponent: kind === AdminForm.Switch ? switchField
                                   : kind === AdminForm.Choice ? choiceField
                                   : textField

                    Component {
                        id: textField
                        M3TextField {
                            objectName: "field_" + row.key
                            label: row.label
                            text: row.text
                            placeholderText: row.placeholder
                            errorText: row.error
                            supportingText: row.hint
                            inputMethodHints: row.kind === AdminForm.Number ? Qt.ImhDigitsOnly
                                                                            : Qt.ImhNone
                            validator: row.kind === AdminForm.Number ? digitsOnly : null
                            onTextEdited: dialog.form.setText(row.index, text)

                            RegularExpressionValidator {
                                id: digitsOnly
                                regularExpression: /[0-9]*/
                            }
                        }
                    }
                    Component {
                        id: switchField
                        M3Switch {
                            objectName: "field_" + row.key
                            text: row.label
                            checked: row.checked
                            onToggled: dialog.form.setChecked(row.index, checked)
                        }
                    }
                    Component {
                        id: choiceField
                        M3ComboBox {
                            objectName: "field_" + row.key
                            label: row.label
                            model: row.choices
                            currentIndex: row.choice
                            onActivated: (chosen) => dialog.form.setChoice(row.index, chosen)
                        }
                    }
                }
            }
        }
    }

    M3Label {
        objectName: "formError"
        Layout.fillWidth: true
        visible: dialog.form.error !== ""
        text: dialog.form.error
        color: dialog.colors.error
        wrapMode: Text.Wrap
    }

    Connections {
        target: dialog.form
        function onFinished() {
            dialog.close()
        }
    }
}
