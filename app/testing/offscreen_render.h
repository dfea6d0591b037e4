#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace zuvo::test {

// Where review screenshots go: $ZUVO_SCREENSHOT_DIR (ctest sets <build>/screenshots), else
// "screenshots" in the working folder.
QString screenshotPath(const QString& name);

// Grabs what the window shows once its transitions have settled (two grabs 100 ms apart are
// the same, or 2 s have passed: an endless animation is grabbed as it is) and saves it as
// <name>.png. Returns the image; a failed grab or save throws std::runtime_error.
QImage grabToPng(QQuickWindow& window, const QString& name);

// A colour role of the product's scheme ("light" or "dark"), as AppTheme holds it, to compare
// pixels and colours of a view with.
QColor schemeColor(QQmlEngine& engine, const QString& scheme, const char* role);

// A QML view loaded offscreen and shown: an ApplicationWindow/Window root is used as it is,
// any other root item is put into the product's ThemedWindow of the given size, so it shows
// the theme in force.
class OffscreenView {
public:
    // Loads the component at url with the given initial properties and shows it. Throws
    // std::runtime_error with the component's errors when it cannot be created.
    OffscreenView(QQmlEngine& engine, const QUrl& url, QSize size = {480, 640},
                  const QVariantMap& properties = {});
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    QQuickWindow& window() const { return *window_; }
    QObject* root() const { return root_.get(); }
    // The first object below the root with that objectName, or nullptr.
    QObject* find(const QString& objectName) const;

    QImage grabToPng(const QString& name) const;

private:
    std::unique_ptr<QObject> root_;
    std::unique_ptr<QObject> ownWindow_;
    QQuickWindow* window_ = nullptr;
};

// One-shot form: loads, shows, grabs to <name>.png.
QImage renderToPng(QQmlEngine& engine, const QUrl& url, const QString& name,
                   QSize size = {480, 640}, const QVariantMap& properties = {});

} // namespace zuvo::test
