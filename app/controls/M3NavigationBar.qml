import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 navigation bar: three to five destinations (M3NavigationBarItem) of equal width
// at the bottom of a view, 80 high on `surfaceContainer`. The chosen one (`currentIndex`)
// shows its icon in a `secondaryContainer` pill. Put it in a Page's `footer`.
//
//     footer: M3NavigationBar {
//         currentIndex: 0
//         M3NavigationBarItem { iconName: "sell"; text: qsTrId("admin.nav.plans") }
//         M3NavigationBarItem { iconName: "dns"; text: qsTrId("admin.nav.servers") }
//     }
T.TabBar {
    id: bar

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: 80
    spacing: M3Tokens.spacing.small
    leftPadding: M3Tokens.spacing.small
    rightPadding: M3Tokens.spacing.small

    contentItem: ListView {
        model: bar.contentModel
        currentIndex: bar.currentIndex
        spacing: bar.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
    }

    background: Rectangle {
        color: bar.colors.surfaceContainer
    }
}
