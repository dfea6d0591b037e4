import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zuvo.State

// The application window in the product's theme. The scheme in force (AppTheme.light or
// AppTheme.dark, by ThemeController's mode; "system" follows the platform) is applied to the
// Material style here, once, so every control below takes its colours from it. Roles the style
// has no property for are read from `colors`, e.g. ApplicationWindow.window.colors.outline.
ApplicationWindow {
    id: window

    readonly property ColorScheme colors: Material.theme === Material.Dark ? AppTheme.dark
                                                                        : AppTheme.light

    Material.theme: {
        switch (ThemeController.themeMode) {
        case ThemeController.Dark:
            return Material.Dark
        case ThemeController.Light:
            return Material.Light
        default:
            return Material.System
        }
    }
    Material.primary: colors.primary
    Material.accent: colors.primary
    Material.background: colors.pageBackground
    Material.foreground: colors.contentOnSurface

    // Arabic and Persian mirror the whole window. Set on the window, not its content, so that
    // popups, menus and dialogs mirror as well.
    LayoutMirroring.enabled: AppLocalizations.rightToLeft
    LayoutMirroring.childrenInherit: true

    // Material 3 labels are written as given; the Qt 6.4 Material style would capitalise every
    // button, tab and tool button label. Set here, the choice reaches every control and popup.
    font.capitalization: Font.MixedCase

    // Messages that must outlive the page that shows them (a page that closes itself and says
    // why) go to the window's own host; a page's own host serves everything else.
    readonly property alias snackBars: windowSnackBars

    color: colors.pageBackground
    Behavior on color {
        ColorAnimation { duration: 200 }
    }

    M3SnackBarHost {
        id: windowSnackBars
        anchors.fill: parent
        z: 1
    }
}
