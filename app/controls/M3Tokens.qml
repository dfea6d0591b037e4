pragma Singleton
import QtQuick
import QtQuick.Controls.Material
// The module imports itself for its C++ types (StatusTone), which the folder alone does not give.
import Zuvo.Controls

// The design tokens every screen and control takes its measures from: spacing, the Material 3
// type and shape scales, motion, and the colour scheme in force. Screens use these names, never
// literal sizes, so the whole UI changes in one place.
QtObject {
    // The scheme of a Material theme: controls bind `M3Tokens.scheme(Material.theme)`, so a
    // subtree that sets its own Material.theme (the snack bar, on the inverse surface) follows.
    function scheme(materialTheme) {
        return materialTheme === Material.Dark ? AppTheme.dark : AppTheme.light
    }

    // A colour of the scheme at a given opacity, for state layers and disabled parts.
    function withAlpha(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }

    // Meanings the generated scheme has no role for, at the tones of its primary and error
    // roles so they read as well in both themes: success (connected, free servers) and
    // warning (an allowance nearly used). `contentOnX` is the colour of text and icons on X.
    function status(materialTheme) {
        return materialTheme === Material.Dark ? statusDark : statusLight
    }
    readonly property M3StatusColors statusLight: M3StatusColors {
        success: "#1b6d2f"
        contentOnSuccess: "#ffffff"
        warning: "#a35200"
        contentOnWarning: "#ffffff"
    }
    readonly property M3StatusColors statusDark: M3StatusColors {
        success: "#86d993"
        contentOnSuccess: "#00391a"
        warning: "#ffb870"
        contentOnWarning: "#4a2800"
    }

    // The colour of a StatusTone (what a colour means on the connection views) in a theme,
    // and the colour of content drawn on it.
    function toneColor(tone, materialTheme) {
        const roles = scheme(materialTheme)
        switch (tone) {
        case StatusTone.Tone.success:
            return status(materialTheme).success
        case StatusTone.Tone.warning:
            return status(materialTheme).warning
        case StatusTone.Tone.error:
            return roles.error
        case StatusTone.Tone.neutral:
            return roles.surfaceContainerHighest
        case StatusTone.Tone.plain:
            return roles.contentOnSurface
        default:
            return roles.primary
        }
    }
    function toneContentColor(tone, materialTheme) {
        const roles = scheme(materialTheme)
        switch (tone) {
        case StatusTone.Tone.success:
            return status(materialTheme).contentOnSuccess
        case StatusTone.Tone.warning:
            return status(materialTheme).contentOnWarning
        case StatusTone.Tone.error:
            return roles.contentOnError
        case StatusTone.Tone.neutral:
            return roles.contentOnSurface
        case StatusTone.Tone.plain:
            return roles.surface
        default:
            return roles.contentOnPrimary
        }
    }

    readonly property M3SpacingScale spacing: M3SpacingScale {}

    // Corner radii: cards are medium, dialogs, drawers and sheets extra large.
    readonly property M3ShapeScale shape: M3ShapeScale {}

    readonly property M3MotionScale motion: M3MotionScale {}

    // The Material 3 type scale. Weights: regular 400, medium 500.
    readonly property M3TypeScale type: M3TypeScale {}

    // Opacity of the state layer drawn over a control in the colour of its content.
    readonly property M3StateLayerOpacity stateLayer: M3StateLayerOpacity {}

    // Material Icons, bundled with the module, so icons look the same on every system.
    readonly property string iconFontFamily: iconFont.name
    readonly property FontLoader iconFont: FontLoader {
        source: "qrc:/qt/qml/Zuvo/Controls/fonts/MaterialIcons-Regular.ttf"
    }
}
