pragma Singleton
import QtQuick
import QtQuick.Controls.Material
import Zuvo.App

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
    readonly property QtObject statusLight: QtObject {
        readonly property color success: "#1b6d2f"
        readonly property color contentOnSuccess: "#ffffff"
        readonly property color warning: "#a35200"
        readonly property color contentOnWarning: "#ffffff"
    }
    readonly property QtObject statusDark: QtObject {
        readonly property color success: "#86d993"
        readonly property color contentOnSuccess: "#00391a"
        readonly property color warning: "#ffb870"
        readonly property color contentOnWarning: "#4a2800"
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

    readonly property QtObject spacing: QtObject {
        readonly property int extraSmall: 4
        readonly property int small: 8
        readonly property int medium: 12
        readonly property int large: 16
        readonly property int extraLarge: 24
        readonly property int huge: 32
    }

    // Corner radii: cards are medium, dialogs, drawers and sheets extra large.
    readonly property QtObject shape: QtObject {
        readonly property int extraSmall: 4
        readonly property int small: 8
        readonly property int medium: 12
        readonly property int large: 16
        readonly property int extraLarge: 28
        // Large enough to round any control into a pill or a circle.
        readonly property int full: 1000
    }

    readonly property QtObject motion: QtObject {
        readonly property int fast: 200
        readonly property int medium: 250
        readonly property int slow: 300
        // Material's standard easing, cubic-bezier(0.2, 0, 0, 1).
        readonly property var standardCurve: [0.2, 0, 0, 1, 1, 1]
    }

    // The Material 3 type scale. Weights: regular 400, medium 500.
    readonly property QtObject type: QtObject {
        readonly property font displaySmall: Qt.font({ pixelSize: 36, weight: Font.Normal })
        readonly property font headlineLarge: Qt.font({ pixelSize: 32, weight: Font.Normal })
        readonly property font headlineMedium: Qt.font({ pixelSize: 28, weight: Font.Normal })
        readonly property font headlineSmall: Qt.font({ pixelSize: 24, weight: Font.Normal })
        readonly property font titleLarge: Qt.font({ pixelSize: 22, weight: Font.Normal })
        readonly property font titleMedium: Qt.font({ pixelSize: 16, weight: Font.Medium,
                                                      letterSpacing: 0.15 })
        readonly property font titleSmall: Qt.font({ pixelSize: 14, weight: Font.Medium,
                                                     letterSpacing: 0.1 })
        readonly property font bodyLarge: Qt.font({ pixelSize: 16, weight: Font.Normal,
                                                    letterSpacing: 0.5 })
        readonly property font bodyMedium: Qt.font({ pixelSize: 14, weight: Font.Normal,
                                                     letterSpacing: 0.25 })
        readonly property font bodySmall: Qt.font({ pixelSize: 12, weight: Font.Normal,
                                                    letterSpacing: 0.4 })
        readonly property font labelLarge: Qt.font({ pixelSize: 14, weight: Font.Medium,
                                                     letterSpacing: 0.1 })
        readonly property font labelMedium: Qt.font({ pixelSize: 12, weight: Font.Medium,
                                                      letterSpacing: 0.5 })
        readonly property font labelSmall: Qt.font({ pixelSize: 11, weight: Font.Medium,
                                                     letterSpacing: 0.5 })
    }

    // Opacity of the state layer drawn over a control in the colour of its content.
    readonly property QtObject stateLayer: QtObject {
        readonly property real hover: 0.08
        readonly property real focus: 0.10
        readonly property real pressed: 0.10
        readonly property real dragged: 0.16
        // Disabled content and containers, over onSurface.
        readonly property real disabledContent: 0.38
        readonly property real disabledContainer: 0.12
    }

    // Material Icons, bundled with the module, so icons look the same on every system.
    readonly property string iconFontFamily: iconFont.name
    readonly property FontLoader iconFont: FontLoader {
        source: "qrc:/qt/qml/Zuvo/App/ui/widgets/fonts/MaterialIcons-Regular.ttf"
    }
}
