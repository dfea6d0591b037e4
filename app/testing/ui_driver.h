#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <chrono>
#include <functional>

// Drives a view as a user does: finds items by objectName, clicks them once they are laid out
// where they are drawn, types into fields, reads their texts and waits for conditions. Every
// view test uses these instead of touching positions or sleeping.
namespace zuvo::test {

// The first item with that objectName in the window's visual tree below `from` (the whole
// window when null): the pages, list and repeater delegates, and the popups (drawers, menus,
// dialogs, snack bars) in the window's overlay. Null when none.
QQuickItem* findItem(const QQuickWindow& window, const QString& objectName,
                     QQuickItem* from = nullptr);

// The item itself or the first below it with that objectName; null when none or when `from`
// is null.
QQuickItem* findItem(QQuickItem* from, const QString& objectName);

// The same, only among items that are visible on screen now.
QQuickItem* findVisibleItem(const QQuickWindow& window, const QString& objectName,
                            QQuickItem* from = nullptr);

// The item, which must exist: a missing item is a broken test, so this throws
// std::runtime_error naming it.
QQuickItem& requireItem(const QQuickWindow& window, const QString& objectName,
                        QQuickItem* from = nullptr);

// A property of a found item as text: `text` of labels, buttons and fields, `value` of rows.
QString textOf(const QQuickWindow& window, const QString& objectName, QQuickItem* from = nullptr,
               const char* property = "text");

// Waits until the item and everything that places it have been laid out (no polish pending),
// so that its position is where it is drawn. False when that does not happen in time.
bool waitForLayout(const QQuickItem& item,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Waits for the item to show, scrolls it into view, waits for its layout and presses and
// releases the left button at its centre. Throws std::runtime_error when it stays hidden, is
// never laid out or lies outside the window.
void click(QQuickItem& item);
// The same for an item found by pointer; a null item throws like a missing one.
void click(QQuickItem* item);

// Focuses the field, replaces what it holds and types the text key by key (Latin-1), so that
// validators and key handlers see each key.
void typeText(QQuickItem& field, const QString& text);
void typeText(QQuickItem* field, const QString& text);

// Processes events until the condition holds; false when it still does not after the timeout.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace zuvo::test
