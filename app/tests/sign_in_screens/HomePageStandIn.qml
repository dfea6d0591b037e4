import QtQuick.Controls

// Stands at AppRoutes.home while the home shell is not in the tree, so that the navigation of
// the sign-in screens can be checked by where it leads.
Page {
    objectName: "homePageStandIn"
}
