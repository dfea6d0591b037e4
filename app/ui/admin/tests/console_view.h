#pragma once

#include "testing/offscreen_render.h"
#include "testing/ui_driver.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <stdexcept>

namespace zuvo::test {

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

} // namespace zuvo::test
