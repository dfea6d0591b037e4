import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 top app bar: 64 high on `surface`, the title in `onSurface` (centred or at the
// start), a navigation button at the start and the actions at the end. Put it in a Page's or
// window's `header`; the actions are its children, usually M3IconButtons.
//
//     header: M3TopAppBar {
//         title: qsTrId("common.settings")
//         navigationIconName: "arrow_back"
//         onNavigationTriggered: stack.pop()
//         M3IconButton { iconName: "refresh"; toolTip: ...; onClicked: ... }
//     }
T.ToolBar {
    id: bar

    property string title
    property bool centerTitle: false
    // "arrow_back" (points the other way in right-to-left layouts), "menu", "close", or none.
    property string navigationIconName
    property string navigationToolTip
    // Raises the bar's tone once content scrolls under it.
    property bool scrolledUnder: false
    default property alias actions: actionRow.data

    signal navigationTriggered()

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: 360
    implicitHeight: 64
    leftPadding: M3Tokens.spacing.extraSmall
    rightPadding: M3Tokens.spacing.extraSmall

    background: Rectangle {
        color: bar.scrolledUnder ? bar.colors.surfaceContainer : bar.colors.surface
        Behavior on color {
            M3ColorAnimation {}
        }
    }

    // Immediate, as meant: this control always brings its own item, so the style's is never made.
    // qmllint disable deferred-property-id
    contentItem: Item {
        implicitHeight: 64

        M3IconButton {
            id: navigation
            objectName: "appBarNavigation"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: bar.navigationIconName !== ""
            iconName: bar.navigationIconName
            toolTip: bar.navigationToolTip
            iconColor: bar.colors.contentOnSurface
            onClicked: bar.navigationTriggered()
        }

        M3Label {
            objectName: "appBarTitle"
            readonly property real startSpace: navigation.visible ? navigation.width + 8 : 12
            readonly property real endSpace: actionRow.width + 8
            readonly property real centredSpace: Math.max(startSpace, endSpace)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: bar.centerTitle ? centredSpace : startSpace
            anchors.rightMargin: bar.centerTitle ? centredSpace : endSpace
            anchors.verticalCenter: parent.verticalCenter
            text: bar.title
            font: M3Tokens.type.titleLarge
            color: bar.colors.contentOnSurface
            elide: Text.ElideRight
            horizontalAlignment: bar.centerTitle ? Text.AlignHCenter : Text.AlignLeft
            Accessible.role: Accessible.Heading
        }

        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
        }
    }
}
