import QtQuick
import Zuvo.App
import Zuvo.Controls

// "Get Premium": opens the support chat, where plans are sold and questions answered.
M3Button {
    objectName: "premiumButton"
    variant: M3Button.Tonal
    iconName: "workspace_premium"
    text: qsTrId("vpn.get_premium")
    implicitHeight: 48
    onClicked: SupportChatLink.open()
}
