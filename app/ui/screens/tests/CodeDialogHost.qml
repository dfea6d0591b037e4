import QtQuick
import QtQuick.Controls
import Zuvo.App

// The access-code dialog as the home page shows it: open over a page, its answer kept.
Item {
    id: host

    readonly property alias dialog: dialog
    // Unset until the dialog answers.
    property var answer: undefined

    CodeLoginDialog {
        id: dialog
        onFinished: loggedIn => host.answer = loggedIn
    }

    Component.onCompleted: dialog.open()
}
