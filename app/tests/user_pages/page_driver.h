#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace zuvo::test {

// The first item of the window's visual tree with that objectName below `from` (the whole
// window when null), or nullptr. Finds delegates of lists and repeaters too.
QQuickItem* findItem(QQuickWindow& window, const QString& objectName, QQuickItem* from = nullptr);

// The item, which must exist; fails the test's check with its name otherwise.
QQuickItem& requireItem(QQuickWindow& window, const QString& objectName,
                        QQuickItem* from = nullptr);

// A text property of a found item: `text` of labels and buttons, `value` of rows and tiles.
QString textOf(QQuickWindow& window, const QString& objectName, QQuickItem* from = nullptr,
               const char* property = "text");

// Scrolls the item into view and presses and releases the mouse on its middle, as a user
// does; throws when it still lies outside the window.
void click(QQuickWindow& window, QQuickItem& item);

} // namespace zuvo::test
