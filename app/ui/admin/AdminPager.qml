import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The pager of a console list: previous, "current / last", next. The buttons stay usable while
// a page loads; the pager keeps the search text.
RowLayout {
    id: pager

    required property AdminPagedController controller

    spacing: M3Tokens.spacing.small

    M3IconButton {
        objectName: "previousPage"
        iconName: "chevron_left"
        toolTip: qsTrId("admin.pager.previous")
        enabled: pager.controller.hasPrevious
        onClicked: pager.controller.previousPage()
    }
    M3Label {
        objectName: "pageText"
        text: AppLocalizations.format.number(pager.controller.currentPage) + " / "
              + AppLocalizations.format.number(pager.controller.lastPage)
        font: M3Tokens.type.labelLarge
    }
    M3IconButton {
        objectName: "nextPage"
        iconName: "chevron_right"
        toolTip: qsTrId("admin.pager.next")
        enabled: pager.controller.hasNext
        onClicked: pager.controller.nextPage()
    }
}
