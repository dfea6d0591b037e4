import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// A row of the servers and plans lists: the name, one line of details, and at the end the
// edit button and a red delete button, which deletes at once.
M3ListItem {
    id: row

    required property int index
    required property string name
    required property string details
    required property bool pending
    required property var recordId

    signal editRequested()
    signal deleteRequested()

    width: ListView.view.width - 2 * M3Tokens.spacing.large
    x: M3Tokens.spacing.large
    text: name
    supportingText: details
    enabled: !pending

    background: Rectangle {
        radius: M3Tokens.shape.medium
        color: row.colors.surfaceContainerLow
    }

    trailing: Row {
        spacing: 0
        M3IconButton {
            objectName: "edit"
            iconName: "edit"
            toolTip: qsTrId("admin.edit")
            onClicked: row.editRequested()
        }
        M3IconButton {
            objectName: "delete"
            iconName: "delete"
            iconColor: row.colors.error
            toolTip: qsTrId("admin.delete")
            onClicked: row.deleteRequested()
        }
    }
}
