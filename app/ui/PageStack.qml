pragma Singleton
import QtQuick
import QtQuick.Controls

// The navigation stack a view lives in, for views placed inside a page (a page itself has
// StackView.view): they open pages on the stack that holds their own.
QtObject {
    // The nearest StackView above the item, or null while it is in none.
    function of(item) {
        for (let node = item ? item.parent : null; node; node = node.parent) {
            if (node instanceof StackView)
                return node
        }
        return null
    }
}
