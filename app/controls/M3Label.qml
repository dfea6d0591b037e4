import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The text of every screen. It aligns to the start of the layout, so a text that is the same in
// every language (a name, an address, "Current session") still sits on the right in Arabic and
// Persian, where a bare Label would follow the direction of its own letters. It shows text as
// it is: markup from the backend or a user never turns into links or images.
Label {
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    font: M3Tokens.type.bodyMedium
    color: colors.contentOnSurface
}
