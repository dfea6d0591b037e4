import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material

// Material 3 menu: a `surfaceContainer` sheet with rounded corners and a shadow, holding
// M3MenuItems. Open it with popup() at the pointer or open() below its parent.
T.Menu {
    id: menu

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    topPadding: M3Tokens.spacing.small
    bottomPadding: M3Tokens.spacing.small
    overlap: 0

    delegate: M3MenuItem {}

    enter: Transition {
        ParallelAnimation {
            M3NumberAnimation { property: "opacity"; from: 0; to: 1; duration: M3Tokens.motion.fast }
            M3NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: M3Tokens.motion.fast }
        }
    }
    exit: Transition {
        M3NumberAnimation { property: "opacity"; from: 1; to: 0; duration: M3Tokens.motion.fast }
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding
                                     > Window.window.height : false
        clip: true
        currentIndex: menu.currentIndex
    }

    background: M3MenuSurface {}
}
