import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The servers tab: every server in the backend's order, each with its traffic and its edit
// and delete buttons, servers users cannot have marked so; and "New Server" (English in
// every language).
Item {
    id: page

    objectName: "adminServersPage"

    readonly property AdminPageController tabController: controller

    AdminServersController {
        id: controller
        state: SharedState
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
}
