#include "user_pages/page_driver.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <stdexcept>

namespace zuvo::test {

QQuickItem* findItem(QQuickWindow& window, const QString& objectName, QQuickItem* from) {
    QQuickItem* root = from ? from : window.contentItem();
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem* found = findItem(window, objectName, child))
            return found;
    }
    return nullptr;
}

QQuickItem& requireItem(QQuickWindow& window, const QString& objectName, QQuickItem* from) {
    QQuickItem* item = findItem(window, objectName, from);
    if (!item)
        throw std::runtime_error("no item named " + objectName.toStdString());
    return *item;
}

QString textOf(QQuickWindow& window, const QString& objectName, QQuickItem* from,
               const char* property) {
    return requireItem(window, objectName, from).property(property).toString();
}

namespace {

// Scrolls every list the item sits in until the item is in its view, as a user would.
void scrollIntoView(QQuickItem& item) {
    for (QQuickItem* node = item.parentItem(); node; node = node->parentItem()) {
        if (!node->inherits("QQuickFlickable"))
            continue;
        const QRectF view(0, 0, node->width(), node->height());
        const QRectF place = item.mapRectToItem(node, QRectF(0, 0, item.width(), item.height()));
        if (view.contains(place))
            continue;
        const qreal contentY = node->property("contentY").toReal();
        node->setProperty("contentY", contentY + place.center().y() - view.center().y());
    }
}

} // namespace

void click(QQuickWindow& window, QQuickItem& item) {
    scrollIntoView(item);
    // Laid out where it is drawn, not where it was before the last change. Only the item and
    // what places it: a spinner elsewhere (a Shape) asks for a polish every frame it turns.
    for (const QQuickItem* node = &item; node; node = node->parentItem())
        if (!QQuickTest::qWaitForPolish(node))
            throw std::runtime_error("cannot click " + item.objectName().toStdString() +
                                     ": it is never laid out");
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    if (!QRectF(QPointF(0, 0), window.size()).contains(centre))
        throw std::runtime_error("cannot click " + item.objectName().toStdString() +
                                 ": it lies outside the window");
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace zuvo::test
