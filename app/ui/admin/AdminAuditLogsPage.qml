import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The audit-log tab: the backend's entries in its order, 20 a page. A row reads as what was
// changed, by whom and how ("Device #14 · Demo user 24 · updated") over when; pressed, it
// unfolds where the change came from and a table of each value before and after. The table
// is made only once a row unfolds.
Item {
    id: page

    objectName: "adminAuditLogsPage"

    readonly property AdminPageController tabController: controller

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
            required property var changes
            required property bool hasBefore
            required property bool hasAfter
            property bool expanded: false

            objectName: "auditEntry" + index
            width: ListView.view.width - 2 * M3Tokens.spacing.large
            x: M3Tokens.spacing.large
            variant: M3Card.Filled
            clickable: true
            padding: 0
            Accessible.name: title
            Accessible.description: summary
            onClicked: expanded = !expanded
            // A reused row starts folded.
            ListView.onReused: expanded = false

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: M3Tokens.spacing.large
                    Layout.rightMargin: M3Tokens.spacing.medium
                    Layout.topMargin: M3Tokens.spacing.small
                    Layout.bottomMargin: M3Tokens.spacing.small
                    spacing: M3Tokens.spacing.medium

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        M3Label {
                            Layout.fillWidth: true
                            text: entry.title
                            font: M3Tokens.type.titleSmall
                            elide: Text.ElideRight
                        }
                        M3Label {
                            Layout.fillWidth: true
                            text: entry.summary
                            font: M3Tokens.type.bodySmall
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

                Loader {
                    objectName: "details"
                    Layout.fillWidth: true
                    Layout.leftMargin: M3Tokens.spacing.large
                    Layout.rightMargin: M3Tokens.spacing.large
                    Layout.bottomMargin: M3Tokens.spacing.medium
                    active: entry.expanded
                    visible: active
                    sourceComponent: AuditChanges {
                        details: entry.details
                        changes: entry.changes
                        hasBefore: entry.hasBefore
                        hasAfter: entry.hasAfter
                    }
                }
            }
        }
    }

    // Where an entry came from, and its values before and after as a table: a row per value,
    // its name (never broken), then each side with its readable hint under it.
    component AuditChanges: ColumnLayout {
        id: changesView

        required property var details
        required property var changes
        required property bool hasBefore
        required property bool hasAfter

        readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

        spacing: M3Tokens.spacing.small

        Repeater {
            model: changesView.details
            M3Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                font: M3Tokens.type.bodySmall
                color: changesView.colors.contentOnSurfaceVariant
            }
        }

        GridLayout {
            objectName: "changesTable"
            Layout.fillWidth: true
            visible: changesView.changes.length > 0
            columns: 1 + (changesView.hasBefore ? 1 : 0) + (changesView.hasAfter ? 1 : 0)
            columnSpacing: M3Tokens.spacing.large
            rowSpacing: M3Tokens.spacing.extraSmall

            M3Label {
                text: qsTrId("admin.audit.member")
                font: M3Tokens.type.labelMedium
                color: changesView.colors.contentOnSurfaceVariant
            }
            M3Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: changesView.hasBefore
                text: qsTrId("admin.audit.before")
                font: M3Tokens.type.labelMedium
                color: changesView.colors.contentOnSurfaceVariant
            }
            M3Label {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                visible: changesView.hasAfter
                text: qsTrId("admin.audit.after")
                font: M3Tokens.type.labelMedium
                color: changesView.colors.contentOnSurfaceVariant
            }

            Repeater {
                model: changesView.changes
                delegate: ChangeCell {
                    required property var modelData
                    required property int index
                    // Each value fills three cells of the table, a row of it.
                    text: modelData.name
                    font: M3Tokens.type.labelMedium
                    Layout.row: index + 1
                    Layout.column: 0
                    Layout.alignment: Qt.AlignTop
                }
            }
            Repeater {
                model: changesView.hasBefore ? changesView.changes : []
                delegate: ChangeCell {
                    required property var modelData
                    required property int index
                    objectName: "before_" + modelData.name.replace("\u200e", "")
                    text: modelData.before
                    hint: modelData.beforeHint
                    Layout.row: index + 1
                    Layout.column: 1
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
            Repeater {
                model: changesView.hasAfter ? changesView.changes : []
                delegate: ChangeCell {
                    required property var modelData
                    required property int index
                    objectName: "after_" + modelData.name.replace("\u200e", "")
                    text: modelData.after
                    hint: modelData.afterHint
                    Layout.row: index + 1
                    Layout.column: changesView.hasBefore ? 2 : 1
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
        }
    }

    component ChangeCell: Column {
        property string text
        property string hint
        property font font: M3Tokens.type.bodySmall
        readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

        spacing: 0

        M3Label {
            width: parent.width
            text: parent.text
            font: parent.font
            // Between words where a word fits; only a token longer than the column (a key, a
            // path) is broken inside.
            wrapMode: Text.Wrap
        }
        M3Label {
            width: parent.width
            visible: text !== ""
            text: parent.hint
            font: M3Tokens.type.labelSmall
            color: parent.colors.contentOnSurfaceVariant
            wrapMode: Text.WordWrap
        }
    }
}
