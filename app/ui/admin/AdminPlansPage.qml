import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The plans tab: a row per plan (key • price in cents • interval, the price as money beside
// it) with its edit and delete buttons; search, creation and the pager.
Item {
    id: page

    objectName: "adminPlansPage"

    readonly property AdminPageController tabController: controller

    AdminPlansController {
        id: controller
        state: SharedState
    }

    AdminListFrame {
        anchors.fill: parent
        controller: controller
        emptyTitle: qsTrId("admin.plans.empty")
        emptyIconName: "sell"

        AdminSearchField {
            objectName: "search"
            controller: controller
            label: qsTrId("admin.plans.search")
        }
        M3Button {
            objectName: "newPlan"
            iconName: "add"
            text: qsTrId("admin.plans.new")
            onClicked: controller.savePlan()
        }

        delegate: AdminEntryRow {
            objectName: "planRow" + index
            onEditRequested: controller.savePlan(recordId)
            onDeleteRequested: controller.deletePlan(recordId)
        }
    }
}
