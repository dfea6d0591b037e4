import QtQuick
import QtQuick.Controls
import Zuvo.App
import Zuvo.State
import Zuvo.Controls

// The first page of the window (RootDeciderController decides): the launch screen while the
// stored sign-in is restored, the error view with a retry when that failed, and then the home
// shell, which takes its place at the bottom of the navigation stack.
Page {
    id: page
    objectName: "rootDecider"

    RootDeciderController {
        id: controller
        state: SharedState
        onChanged: {
            if (ready && page.StackView.view)
                page.StackView.view.replace(null, AppRoutes.home)
        }
    }

    AppLaunchLoadingScreen {
        objectName: "launchScreen"
        anchors.fill: parent
        message: qsTrId("root.checking_account")
        opacity: !controller.ready && controller.errorText === "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
    }

    M3StatusView {
        objectName: "rootError"
        anchors.fill: parent
        error: true
        text: controller.errorText
        actionText: qsTrId("root.try_again")
        actionEnabled: !controller.busy
        opacity: controller.errorText !== "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            M3NumberAnimation {}
        }
        onActionTriggered: controller.retryInitialization()
    }

    // The restore starts once the launch screen is on screen.
    FirstFrameWatcher {
        onFirstFrame: controller.initAuth()
    }
}
