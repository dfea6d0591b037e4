import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import Zuvo.App

// The main action of a view: a button filled with the primary colour and labelled in the
// scheme's content colour for it. The Material style of this Qt labels highlighted buttons in
// white whatever the fill, which cannot be read on the light primary of the dark scheme.
Button {
    id: control

    readonly property QtObject colors: ApplicationWindow.window && ApplicationWindow.window.colors
                                       ? ApplicationWindow.window.colors : AppTheme.light

    highlighted: true

    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.enabled ? control.colors.contentOnPrimary : control.Material.hintTextColor
    }
}
