pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 primary tabs: equal-width tabs (M3TabButton) over a `surfaceVariant` divider;
// the active tab's label and a 3-high indicator as wide as its label are `primary`, and the
// indicator slides to the tab chosen.
T.TabBar {
    id: tabs

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    spacing: 0

    contentItem: ListView {
        model: tabs.contentModel
        currentIndex: tabs.currentIndex
        spacing: tabs.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        snapMode: ListView.SnapToItem
        interactive: false

        highlightMoveDuration: M3Tokens.motion.medium
        highlightResizeDuration: M3Tokens.motion.medium
        highlightFollowsCurrentItem: true
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: 48
        preferredHighlightEnd: width - 48

        highlight: Item {
            z: 2
            Rectangle {
                // The current item is always an M3TabButton; the list types it as a plain Item.
                readonly property real labelWidth: tabs.currentItem ? tabs.currentItem.labelWidth : 0 // qmllint disable type
                width: Math.max(24, labelWidth)
                height: 3
                radius: 1.5
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                color: tabs.colors.primary
            }
        }
    }

    background: Rectangle {
        color: tabs.colors.surface

        Rectangle {
            width: parent.width
            height: 1
            anchors.bottom: parent.bottom
            color: tabs.colors.surfaceVariant
        }
    }
}
