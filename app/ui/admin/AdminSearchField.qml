import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The search field of a console list: its text goes with every load of the list (the pager
// keeps it); submitting it loads the first page.
M3TextField {
    id: field

    required property AdminPagedController controller

    Layout.fillWidth: true
    leadingIconName: "search"
    text: controller.search
    onTextEdited: controller.search = text
    onAccepted: controller.submitSearch()
}
