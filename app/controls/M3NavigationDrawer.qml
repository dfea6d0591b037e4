pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 modal navigation drawer: slides in from the start edge (the right one in Arabic
// and Persian) over a scrim, `surfaceContainerLow`, with 28 rounded corners on its open side.
// Its children are the entries (M3DrawerItem); `header` takes a component shown above them.
T.Drawer {
    id: drawer

    property alias header: headerLoader.sourceComponent
    default property alias items: itemColumn.data

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    edge: mirrored ? Qt.RightEdge : Qt.LeftEdge
    width: parent ? Math.min(360, parent.width - 56) : 360
    height: parent ? parent.height : 640
    topPadding: M3Tokens.spacing.medium
    bottomPadding: M3Tokens.spacing.medium
    leftPadding: M3Tokens.spacing.medium
    rightPadding: M3Tokens.spacing.medium
    modal: true

    enter: Transition {
        SmoothedAnimation { velocity: 5 }
    }
    exit: Transition {
        SmoothedAnimation { velocity: 5 }
    }

    // Only the open side is rounded: the rectangle reaches past the screen edge on the other.
    background: Item {
        clip: true

        Rectangle {
            x: drawer.edge === Qt.LeftEdge ? -radius : 0
            width: parent.width + radius
            height: parent.height
            radius: M3Tokens.shape.extraLarge
            color: drawer.colors.surfaceContainerLow
        }
    }

    T.Overlay.modal: Rectangle {
        color: M3Tokens.withAlpha(drawer.colors.scrim, 0.32)
        Behavior on opacity {
            M3NumberAnimation {}
        }
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: Flickable {
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Loader {
                id: headerLoader
                Layout.fillWidth: true
                Layout.bottomMargin: M3Tokens.spacing.small
                visible: status === Loader.Ready
            }

            ColumnLayout {
                id: itemColumn
                Layout.fillWidth: true
                spacing: 0
            }
        }
    }
}
