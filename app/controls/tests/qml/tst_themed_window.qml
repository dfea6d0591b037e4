import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtTest
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The theme in force reaches the Material style through ThemedWindow, and follows the
// controller at once.
TestCase {
    id: testCase
    name: "ThemedWindow"
    when: windowShown

    Component {
        id: windowComponent
        ThemedWindow {
            width: 200
            height: 120
            visible: true
            property alias button: button
            property alias tab: tab
            Column {
                Button {
                    id: button
                    text: "Connect"
                    highlighted: true
                }
                TabButton {
                    id: tab
                    text: "Code"
                }
            }
        }
    }

    // Labels keep the case they are written in.
    function test_labelsAreNotCapitalised() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        compare(window.button.font.capitalization, Font.MixedCase)
        compare(window.tab.font.capitalization, Font.MixedCase)
    }

    function cleanup() {
        ThemeController.setThemeMode(ThemeController.System)
    }

    function test_schemes_data() {
        return [
            { tag: "light", mode: ThemeController.Light, theme: Material.Light,
              scheme: AppTheme.light, page: "#ffffff" },
            { tag: "dark", mode: ThemeController.Dark, theme: Material.Dark,
              scheme: AppTheme.dark, page: "#000000" },
        ]
    }

    function test_schemes(data) {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        ThemeController.setThemeMode(data.mode)
        compare(window.Material.theme, data.theme)
        compare(window.colors, data.scheme)
        compare(window.Material.primary, data.scheme.primary)
        compare(window.Material.accent, data.scheme.primary)
        compare(window.Material.background, data.scheme.pageBackground)
        compare(window.Material.foreground, data.scheme.contentOnSurface)
        // Controls below the window inherit the colours.
        compare(window.button.Material.accent, data.scheme.primary)
        tryCompare(window, "color", Qt.color(data.page), 5000)
    }

    function test_seedSchemeRoles() {
        // Material's tonal-spot scheme of #2196F3 puts primary at tone 40 (light) and 80 (dark).
        compare(AppTheme.seed, Qt.color("#2196f3"))
        compare(AppTheme.light.primary, Qt.color("#36618e"))
        compare(AppTheme.dark.primary, Qt.color("#a0cafd"))
        verify(!AppTheme.light.isDark)
        verify(AppTheme.dark.isDark)
    }
}
