import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The status card and the server cards as the servers screen lists them, in every state a
// card can show, for review.
Item {
    id: screen

    property bool running: true
    property bool busy: false
    property var user: ({ "id": 1, "name": "Sam" })

    property real pulse: 0.6

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: M3Tokens.spacing.large
        spacing: M3Tokens.spacing.medium

        HomeStatusCard {
            Layout.fillWidth: true
            pulse: screen.pulse
            running: screen.running
            bytesUsed: 700 * 1024 * 1024
            byteLimit: 1000 * 1024 * 1024
            user: screen.user
        }
        HomeStatusCard {
            Layout.fillWidth: true
            pulse: screen.pulse
            running: false
            bytesUsed: 0
            byteLimit: null
            user: null
        }
        ServerListCard {
            Layout.fillWidth: true
            server: ({ "name": "Frankfurt", "flag": "🇩🇪", "server_Payment_type": "paid",
                       "available": true, "traffic_used": 300, "traffic_limit": 1000 })
            selected: true
            runningHere: screen.running
            busy: screen.busy
        }
        ServerListCard {
            Layout.fillWidth: true
            server: ({ "name": "Amsterdam", "flag": "🇳🇱", "server_Payment_type": "paid",
                       "available": true, "traffic_used": 980, "traffic_limit": 1000 })
        }
        ServerListCard {
            Layout.fillWidth: true
            server: ({ "name": "Tokyo", "flag": "🇯🇵", "server_Payment_type": "paid",
                       "available": false, "traffic_used": 600, "traffic_limit": 1000 })
        }
        ServerListCard {
            Layout.fillWidth: true
            server: ({ "name": "Helsinki", "flag": "🇫🇮", "server_Payment_type": "free",
                       "available": true, "traffic_used": 200, "traffic_limit": 1000 })
        }
        ServerListCard {
            Layout.fillWidth: true
            server: ({ "name": "", "flag": "", "server_Payment_type": "trial",
                       "available": false, "traffic_used": 50, "traffic_limit": 0 })
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
