import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Material

// What a view shows while its content loads: a circular progress indicator, centred, with an
// optional line under it. The indicator turns only while the view is visible.
Item {
    id: loading

    property string text

    implicitWidth: column.implicitWidth + 2 * M3Tokens.spacing.extraLarge
    implicitHeight: column.implicitHeight + 2 * M3Tokens.spacing.extraLarge

    Accessible.role: Accessible.ProgressBar
    Accessible.name: text

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * M3Tokens.spacing.extraLarge, 420)
        spacing: M3Tokens.spacing.large

        M3CircularProgress {
            Layout.alignment: Qt.AlignHCenter
        }
        M3Label {
            Layout.fillWidth: true
            visible: loading.text !== ""
            text: loading.text
            color: colors.contentOnSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
