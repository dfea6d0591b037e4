import QtQuick
import QtQuick.Controls

// Stands in for the subscription screen.
Page {
    objectName: "testSubscriptionPage"
}
