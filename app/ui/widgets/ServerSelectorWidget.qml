import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The selected server on the home shell: its flag and name, and "Change Server", which opens
// the servers screen and hands the choice made there to the connection holder.
M3Card {
    id: selector

    // The signed-in user, or null for a guest.
    property var user: null
    // The page that chooses the server; tests put a page of their own in its place.
    property url serversPage: AppRoutes.servers

    readonly property VpnProvider vpn: SharedState.vpnProvider
    readonly property string flagText: vpn ? vpn.selectedServer.flag : ""
    readonly property string serverName: vpn ? vpn.selectedServer.name : ""

    variant: M3Card.Filled
    padding: M3Tokens.spacing.medium

    function openServers() {
        const stack = PageStack.of(selector)
        if (!stack)
            return
        const page = stack.push(serversPage, controller.serversScreenProperties())
        if (page && page.closedWithResult)
            page.closedWithResult.connect(result => controller.applyResult(result))
    }

    ServerSelectorController {
        id: controller
        state: SharedState
        user: selector.user
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: M3Tokens.spacing.medium

        // The flag, large, in a small square tile; a flag the bundle lacks shows as written.
        Rectangle {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: M3Tokens.shape.small
            color: selector.colors.surfaceContainerLowest

            M3Flag {
                objectName: "selectorFlag"
                anchors.centerIn: parent
                size: 24
                country: selector.flagText
                visible: selector.flagText !== ""
                         && CountryFlags.countryCodeOf(selector.flagText) !== ""
            }
            M3Label {
                objectName: "selectorFlagText"
                anchors.fill: parent
                visible: CountryFlags.countryCodeOf(selector.flagText) === ""
                text: selector.flagText
                font: M3Tokens.type.titleLarge
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }

        M3Label {
            objectName: "selectorName"
            Layout.fillWidth: true
            text: selector.serverName
            font: M3Tokens.type.titleMedium
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        M3Button {
            objectName: "changeServerButton"
            variant: M3Button.Text
            text: qsTrId("servers.change_server")
            trailingIconName: "chevron_right"
            onClicked: selector.openServers()
        }
    }
}
