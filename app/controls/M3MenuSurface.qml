import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// The sheet under a menu or a drop-down's list: `surfaceContainer`, small radius, a shadow.
Rectangle {
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: 160
    implicitHeight: 48
    radius: M3Tokens.shape.extraSmall
    color: colors.surfaceContainer

    layer.enabled: true
    layer.effect: ElevationEffect {
        elevation: 3
    }
}
