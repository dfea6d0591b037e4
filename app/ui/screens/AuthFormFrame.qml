import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Zuvo.App
import Zuvo.Controls

// The body of the sign-in and sign-up pages: one card, at most 430 wide and centred, that
// scrolls when the window is short. The card starts with an icon, a heading and a line of
// explanation, then the red box with the last failure while there is one, then the form (the
// frame's children).
Flickable {
    id: frame

    property string iconName
    property string heading
    property string subtitle
    // The sentence of the last failure; the red box shows while it is set.
    property string errorMessage
    default property alias form: formColumn.data

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)
    // The box keeps its last sentence while it folds away.
    property string shownError
    onErrorMessageChanged: if (errorMessage !== "") shownError = errorMessage
    readonly property int margin: M3Tokens.spacing.large

    contentWidth: width
    contentHeight: card.height + 2 * margin
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ScrollBar.vertical: ScrollBar {}

    M3Card {
        id: card
        objectName: "formCard"
        x: (frame.width - width) / 2
        y: frame.margin
        width: Math.min(430, frame.width - 2 * frame.margin)
        variant: M3Card.Elevated
        padding: M3Tokens.spacing.extraLarge

        ColumnLayout {
            width: parent.width
            spacing: M3Tokens.spacing.large

            M3Icon {
                Layout.alignment: Qt.AlignHCenter
                name: frame.iconName
                size: 48
                color: frame.colors.primary
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.small

                M3Label {
                    objectName: "formHeading"
                    Layout.fillWidth: true
                    text: frame.heading
                    font: M3Tokens.type.headlineSmall
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                }
                M3Label {
                    Layout.fillWidth: true
                    text: frame.subtitle
                    color: frame.colors.contentOnSurfaceVariant
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                id: errorBox
                objectName: "errorBox"
                Layout.fillWidth: true
                // Unfolds and fades in together; the layout's gap goes with it.
                Layout.preferredHeight: (errorRow.implicitHeight + 2 * M3Tokens.spacing.medium)
                                        * opacity
                Layout.bottomMargin: (opacity - 1) * parent.spacing
                visible: opacity > 0
                opacity: frame.errorMessage !== "" ? 1 : 0
                clip: true
                radius: M3Tokens.shape.medium
                color: frame.colors.errorContainer
                Behavior on opacity {
                    M3NumberAnimation {}
                }

                RowLayout {
                    id: errorRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: M3Tokens.spacing.medium
                    spacing: M3Tokens.spacing.medium

                    M3Icon {
                        Layout.alignment: Qt.AlignTop
                        name: "error_outline"
                        color: frame.colors.contentOnErrorContainer
                    }
                    M3Label {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: frame.shownError
                        color: frame.colors.contentOnErrorContainer
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.AlertMessage
                    }
                }
            }

            ColumnLayout {
                id: formColumn
                Layout.fillWidth: true
                spacing: M3Tokens.spacing.large
            }
        }
    }
}
