import QtQuick
import QtQuick.Controls.Material
import Zuvo.State

// A country's flag, 4:3, from the flags bundled with the module. `country` takes what the
// screens hold: a server's "flag" field (a flag emoji, which Windows cannot draw as text) or
// an ISO 3166 code ("de"). A country without a bundled flag shows a neutral flag icon.
Item {
    id: flag

    property string country
    // The flag's height; its width is four thirds of it.
    property int size: 18

    readonly property url source: CountryFlags.imageOf(country)
    readonly property ColorScheme colors: M3Tokens.scheme(Material.theme)

    implicitWidth: Math.round(size * 4 / 3)
    implicitHeight: size

    Accessible.role: Accessible.Graphic
    Accessible.name: CountryFlags.countryCodeOf(country).toUpperCase()

    Image {
        anchors.fill: parent
        visible: String(flag.source) !== ""
        source: flag.source
        sourceSize.width: 64
        sourceSize.height: 48
        fillMode: Image.Stretch
        smooth: true
        mipmap: true
    }

    // A hairline keeps white flags apart from a white page.
    Rectangle {
        anchors.fill: parent
        visible: String(flag.source) !== ""
        color: "transparent"
        border.width: 1
        border.color: M3Tokens.withAlpha(flag.colors.contentOnSurface, 0.12)
        radius: 2
    }

    M3Icon {
        anchors.centerIn: parent
        visible: String(flag.source) === ""
        name: "outlined_flag"
        size: flag.size
        color: flag.colors.contentOnSurfaceVariant
    }
}
