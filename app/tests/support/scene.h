#pragma once

#include <QString>

class QQuickItem;
class QQuickWindow;

namespace zuvo::test {

// The first item of that objectName in the window's scene: the pages and, above them, the
// popups (drawers, menus, dialogs), which live in the window's overlay. Null when none.
QQuickItem* findItem(const QQuickWindow& window, const QString& objectName);

// The same, only among items that are visible on screen now.
QQuickItem* findVisibleItem(const QQuickWindow& window, const QString& objectName);

// Presses and releases the left button at the item's centre, as a user would. Throws
// std::runtime_error when the item is not visible or not inside the window.
void click(QQuickWindow& window, const QQuickItem& item);

} // namespace zuvo::test
