#pragma once

#include "support/offscreen_render.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <stdexcept>

namespace zuvo::test {

// The first item, depth first, under root (root included) with that objectName. Walks the
// visual tree, so it finds list delegates and the content of open popups, which the object
// tree does not hold.
inline QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The item with that objectName anywhere in the window, popups included; throws when absent.
inline QQuickItem* item(const OffscreenView& view, const QString& name) {
    if (QQuickItem* found = findItem(view.window().contentItem(), name))
        return found;
    throw std::runtime_error("no item " + name.toStdString() + " in the view");
}

// The item with that objectName under `within`; throws when absent.
inline QQuickItem* item(QQuickItem* within, const QString& name) {
    if (QQuickItem* found = findItem(within, name))
        return found;
    throw std::runtime_error("no item " + name.toStdString() + " under " +
                             within->objectName().toStdString());
}

inline QString text(QQuickItem* item) {
    return item->property("text").toString();
}

// A press and release in the middle of the item, as a user's click.
inline void click(QQuickItem* target) {
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(target->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Focuses the field, selects what it holds and types the text (Latin-1) over it.
inline void typeInto(QQuickItem* field, const QString& text) {
    field->forceActiveFocus();
    QMetaObject::invokeMethod(field, "selectAll");
    if (text.isEmpty())
        QTest::keyClick(field->window(), Qt::Key_Backspace);
    for (const QChar character : text)
        QTest::keyClick(field->window(), character.toLatin1());
}

} // namespace zuvo::test
