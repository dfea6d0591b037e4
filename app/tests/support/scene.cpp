/*
 * Finds items by objectName with a depth-first search from the window's content item, checking
 * each item before its children so the first match in tree order wins. It clicks an item by
 * mapping the item's centre into scene coordinates and sending a left click there.
 */
#include "support/scene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <stdexcept>

namespace zuvo::test {
namespace {

// Returns the item itself when it matches, otherwise the first match among its children in their
// order, and nullptr when nothing in the subtree matches.
template <typename Accept> QQuickItem* search(QQuickItem* item, const Accept& accept) {
    if (accept(item))
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = search(child, accept))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem* findItem(const QQuickWindow& window, const QString& objectName) {
    return search(window.contentItem(),
                  [&](const QQuickItem* item) { return item->objectName() == objectName; });
}

QQuickItem* findVisibleItem(const QQuickWindow& window, const QString& objectName) {
    return search(window.contentItem(), [&](const QQuickItem* item) {
        // isVisible does not take opacity into account, so a fully transparent item is rejected
        // here as well.
        return item->objectName() == objectName && item->isVisible() && item->opacity() > 0;
    });
}

void click(QQuickWindow& window, const QQuickItem& item) {
    // A window's scene coordinates are its window coordinates, so checking the centre against the
    // window's size rejects items that are placed or scrolled off screen.
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    if (!item.isVisible() || !QRectF(QPointF(), window.size()).contains(centre))
        throw std::runtime_error("cannot click " + item.objectName().toStdString() +
                                 ": not on screen");
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace zuvo::test
