import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The audit-log tab: the backend's entries in its order, 20 a page. A row shows the action and
// what it touched when; pressed, it unfolds who did it, from where, and the values before and
// after.
Item {
    id: page

    objectName: "adminAuditLogsPage"

    AdminAuditLogsController {
        id: controller
        state: SharedState
    }

    AdminListFrame {
        anchors.fill: parent
        controller: controller
        emptyTitle: qsTrId("admin.audit.empty")
        emptyIconName: "history"

        delegate: M3Card {
            id: entry

            required property int index
            required property string title
            required property string summary
            required property var details
            property bool expanded: false

            objectName: "auditEntry" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            variant: M3Card.Outlined
            clickable: true
            padding: 0
            Accessible.name: title
            onClicked: expanded = !expanded

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: M3Tokens.spacing.large
                    spacing: M3Tokens.spacing.large

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        M3Label {
                            Layout.fillWidth: true
                            text: entry.title
                            font: M3Tokens.type.bodyLarge
                            elide: Text.ElideRight
                        }
                        M3Label {
                            Layout.fillWidth: true
                            text: entry.summary
                            color: entry.colors.contentOnSurfaceVariant
                            elide: Text.ElideRight
                        }
                    }
                    M3Icon {
                        name: "expand_more"
                        rotation: entry.expanded ? 180 : 0
                        Behavior on rotation {
                            M3NumberAnimation {}
                        }
                    }
                }

                ColumnLayout {
                    objectName: "details"
                    Layout.fillWidth: true
                    Layout.leftMargin: M3Tokens.spacing.medium
                    Layout.rightMargin: M3Tokens.spacing.medium
                    Layout.bottomMargin: M3Tokens.spacing.medium
                    visible: entry.expanded
                    spacing: M3Tokens.spacing.extraSmall

                    Repeater {
                        model: entry.details
                        M3Label {
                            required property string modelData
                            Layout.fillWidth: true
                            text: modelData
                            wrapMode: Text.WrapAnywhere
                            font: M3Tokens.type.bodySmall
                        }
                    }
                }
            }
        }
    }
}
