#include "user_pages/page_driver.h"

#include <QTest>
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

void click(QQuickWindow& window, QQuickItem& item) {
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace zuvo::test
