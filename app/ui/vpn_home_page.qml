import QtQuick
import QtQuick.Controls

// Placeholder until the home shell is built.
Page {
    objectName: "vpnHomePage"
}
