import QtQuick
import QtQuick.Controls
import Zuvo.App
import Zuvo.Controls

// The application frame: the themed window (theme and language follow ThemeController) with
// the one navigation stack. The stack starts with the root decision, which hands over to the
// home shell. Created hidden; the program that hosts it shows it.
ThemedWindow {
    id: frame
    objectName: "appFrame"

    width: 1280
    height: 720

    StackView {
        id: navigation
        objectName: "navigation"
        anchors.fill: parent
        // As text: StackView 6.4 does not take a url value as its initial item.
        initialItem: String(AppRoutes.root)
    }
}
