import QtQuick
import QtQuick.Controls.Material

// One Material icon by its name in the Material Icons font ("settings", "arrow_back"). Icons
// that point a direction turn round in right-to-left layouts, as a back arrow must.
Text {
    id: icon

    // The icon's ligature name: https://fonts.google.com/icons names, in snake case.
    property string name
    property int size: 24
    // Whether the icon points a direction; known arrows and chevrons are recognised by name.
    readonly property var directionalNames: [
        "arrow_back", "arrow_forward", "arrow_back_ios", "arrow_forward_ios", "arrow_left",
        "arrow_right", "arrow_right_alt", "chevron_left", "chevron_right", "navigate_before",
        "navigate_next", "keyboard_arrow_left", "keyboard_arrow_right", "first_page",
        "last_page", "login", "logout", "send", "open_in_new", "launch", "trending_flat",
        "east", "west", "reply", "forward"
    ]
    property bool directional: directionalNames.indexOf(name) >= 0

    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    text: name
    color: colors.contentOnSurfaceVariant
    font.family: M3Tokens.iconFontFamily
    font.pixelSize: size
    // Ligatures form a word into its glyph; the box is always the icon's square.
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    renderType: Text.QtRendering
    Accessible.ignored: true

    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.directional && icon.LayoutMirroring.enabled ? -1 : 1
    }
}
