import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// The connection views as the home shell's body stacks them, under the blocking overlay.
StackView {
    id: stack
    objectName: "navigation"

    initialItem: Page {
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: M3Tokens.spacing.large
            spacing: M3Tokens.spacing.medium

            ConnectionTimeWidget {
                objectName: "connectionTime"
                Layout.alignment: Qt.AlignHCenter
            }
            PowerButtonWidget {
                objectName: "powerButton"
                Layout.alignment: Qt.AlignHCenter
            }
            ServerSelectorWidget {
                objectName: "serverSelector"
                Layout.fillWidth: true
            }
            SpeedInfoWidget {
                objectName: "speedInfo"
                Layout.fillWidth: true
            }
            PremiumButtonWidget {
                Layout.fillWidth: true
            }
            Item {
                Layout.fillHeight: true
            }
        }

        VpnBlockingOverlay {
            objectName: "blockingOverlay"
            anchors.fill: parent
        }
    }
}
