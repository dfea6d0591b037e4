/*
 * Finds QML items by objectName and drives them as a user would. Lookups walk the visual item tree
 * depth-first from the window's content item or a given start. click() waits for the item to be
 * shown, scrolls the lists holding it, waits for it and its parents to be polished, and only then
 * clicks its centre, throwing std::runtime_error when a step fails. typeText() focuses a field,
 * clears it and types key by key.
 */
#include "testing/ui_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <stdexcept>

namespace zuvo::test {
namespace {

// Pre-order: a child is tested before its own children and before its later siblings, so the first
// match in that order wins; the start item itself is never tested.
template <typename Accept> QQuickItem* search(QQuickItem* item, const Accept& accept) {
    for (QQuickItem* child : item->childItems()) {
        if (accept(child))
            return child;
        if (QQuickItem* found = search(child, accept))
            return found;
    }
    return nullptr;
}

bool shown(const QQuickItem& item) {
    return item.isVisible() && item.opacity() > 0;
}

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
        // Moves contentY so the item's centre meets the view's centre, e.g. an item centred at 230
        // in a 60-high view (centre 30) raises contentY by 200; only vertical scrolling is done.
        node->setProperty("contentY", contentY + place.center().y() - view.center().y());
    }
}

[[noreturn]] void cannot(const QQuickItem& item, const char* why) {
    throw std::runtime_error("cannot use " + item.objectName().toStdString() + ": " + why);
}

} // namespace

QQuickItem* findItem(const QQuickWindow& window, const QString& objectName, QQuickItem* from) {
    return search(from ? from : window.contentItem(),
                  [&](const QQuickItem* item) { return item->objectName() == objectName; });
}

// Unlike the window form, the start item itself may match, and a null start returns null.
QQuickItem* findItem(QQuickItem* from, const QString& objectName) {
    if (!from || from->objectName() == objectName)
        return from;
    return search(from, [&](const QQuickItem* item) { return item->objectName() == objectName; });
}

QQuickItem* findVisibleItem(const QQuickWindow& window, const QString& objectName,
                            QQuickItem* from) {
    return search(from ? from : window.contentItem(), [&](const QQuickItem* item) {
        return item->objectName() == objectName && shown(*item);
    });
}

QQuickItem& requireItem(const QQuickWindow& window, const QString& objectName, QQuickItem* from) {
    QQuickItem* item = findItem(window, objectName, from);
    if (!item)
        throw std::runtime_error("no item named " + objectName.toStdString());
    return *item;
}

QString textOf(const QQuickWindow& window, const QString& objectName, QQuickItem* from,
               const char* property) {
    return requireItem(window, objectName, from).property(property).toString();
}

// Each node gets the whole timeout, so the total wait can exceed it when several ancestors are
// pending.
bool waitForLayout(const QQuickItem& item, std::chrono::milliseconds timeout) {
    // Only the item and what places it: a spinner elsewhere (a Shape) asks for a polish every
    // frame it turns.
    for (const QQuickItem* node = &item; node; node = node->parentItem())
        if (!QQuickTest::qWaitForPolish(node, static_cast<int>(timeout.count())))
            return false;
    return true;
}

void click(QQuickItem& item) {
    QQuickWindow* window = item.window();
    // An item that fades or slides in is waited for, as a user waits to see it.
    if (!window || !QTest::qWaitFor([&] { return shown(item); }, 5000))
        cannot(item, "it is not shown");
    scrollIntoView(item);
    if (!waitForLayout(item))
        cannot(item, "it is never laid out");
    // Mapped only after scrolling and the layout wait, so the centre is where the item is drawn at
    // the moment of the click.
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    if (!QRectF(QPointF(0, 0), window->size()).contains(centre))
        cannot(item, "it lies outside the window");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void click(QQuickItem* item) {
    if (!item)
        throw std::runtime_error("cannot click: no such item");
    click(*item);
}

void typeText(QQuickItem& field, const QString& text) {
    QQuickWindow* window = field.window();
    if (!window || !shown(field))
        cannot(field, "it is not shown");
    // Focus first so the key events reach the field; selectAll then Backspace empties it, so "old"
    // is gone before the new text is typed.
    field.forceActiveFocus();
    QMetaObject::invokeMethod(&field, "selectAll");
    QTest::keyClick(window, Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

void typeText(QQuickItem* field, const QString& text) {
    if (!field)
        throw std::runtime_error("cannot type: no such field");
    typeText(*field, text);
}

// Returns whether the condition held before the timeout; QTest::qWaitFor keeps processing events
// between checks.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(condition, static_cast<int>(timeout.count()));
}

} // namespace zuvo::test
