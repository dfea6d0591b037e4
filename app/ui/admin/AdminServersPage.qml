import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The servers tab: every server in the backend's order, each with its edit and delete
// buttons, and "New Server" (English in every language).
Item {
    id: page

    objectName: "adminServersPage"

    AdminServersController {
        id: controller
        state: SharedState
        onFormRequested: dialog.open()
    }

    AdminListFrame {
        anchors.fill: parent
        controller: controller
        paged: false
        emptyTitle: qsTrId("admin.servers.empty")
        emptyIconName: "dns"

        Item {
            Layout.fillWidth: true
        }
        M3Button {
            objectName: "newServer"
            iconName: "add"
            text: "New Server"
            onClicked: controller.saveServer()
        }

        delegate: AdminEntryRow {
            objectName: "serverRow" + index
            onEditRequested: controller.saveServer(recordId)
            onDeleteRequested: controller.deleteServer(recordId)
        }
    }

    AdminFormDialog {
        id: dialog
        form: controller.form
        onSubmitted: controller.submitForm()
    }
}
