import QtQuick
import QtQuick.Layouts
import Zuvo.App
import Zuvo.Controls

// Text fields in the states whose colours must stay readable: at rest with only a
// placeholder, at rest with a label, focused, holding text, and in error.
ColumnLayout {
    spacing: 8

    M3TextField {
        objectName: "placeholderOnly"
        Layout.fillWidth: true
        placeholderText: "ABC123"
        supportingText: "Enter the code given to you by the admin."
    }
    M3TextField {
        objectName: "labelled"
        Layout.fillWidth: true
        label: "Email"
    }
    M3TextField {
        objectName: "focused"
        Layout.fillWidth: true
        label: "Access Code"
        placeholderText: "ABC123"
        Component.onCompleted: forceActiveFocus()
    }
    M3TextField {
        objectName: "filled"
        Layout.fillWidth: true
        label: "Full name"
        text: "Layla Haddad"
    }
    M3TextField {
        objectName: "error"
        Layout.fillWidth: true
        label: "Password"
        password: true
        text: "12345"
        errorText: "Min 6 chars"
    }
}
