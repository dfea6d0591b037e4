#pragma once

#include "gated_secure_storage.h"
#include "main.h"
#include "services/preferences.h"
#include "testing/ui_driver.h"
#include "theme/theme_controller.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zuvo::test {

// The keyring of the test process: every AuthService of the run shares the first secure
// storage it meets, so one serves the whole process and is emptied between tests.
inline std::shared_ptr<GatedSecureStorage> processSecureStorage() {
    static const auto storage = [] {
        auto created = std::make_shared<GatedSecureStorage>();
        SecureStorage::setShared(created);
        return created;
    }();
    return storage;
}

// The UI module started as the client program starts it (startApp), over preferences of its
// own and the process's keyring, with its window shown.
class RunningApp {
public:
    // `stored` writes what an earlier run would have left in the preferences.
    explicit RunningApp(AppRoot::Options options = {},
                        const std::function<void(Preferences&)>& stored = {}) {
        if (!preferences_.isValid())
            throw std::runtime_error("no folder for the preferences");
        Preferences::useFile(preferences_.filePath(QStringLiteral("preferences.ini")));
        if (stored)
            stored(Preferences::shared());
        processSecureStorage();
        root_ = startApp(std::move(options));
        window().resize(1280, 720);
        window().show();
        if (!QTest::qWaitForWindowExposed(&window()))
            throw std::runtime_error("the window was not shown");
    }

    ~RunningApp() {
        root_->closeViews();
        root_.reset();
        // The next test starts from the first start's choices.
        ThemeController::instance().setThemeMode(ThemeController::ThemeMode::System);
        ThemeController::instance().changeLanguage(QStringLiteral("en"));
        // Written before the folder goes.
        Preferences::shared().sync();
    }

    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    AppRoot& root() const { return *root_; }
    QQuickWindow& window() const { return *root_->window(); }

    QQuickItem* item(const QString& objectName) const { return findItem(window(), objectName); }
    QQuickItem* visibleItem(const QString& objectName) const {
        return findVisibleItem(window(), objectName);
    }
    void click(const QString& objectName) const {
        QQuickItem* target = visibleItem(objectName);
        if (!target)
            throw std::runtime_error("nothing visible is called " + objectName.toStdString());
        zuvo::test::click(*target);
    }

    // The navigation stack and the page on its top.
    QQuickItem* navigation() const { return item(QStringLiteral("navigation")); }
    int depth() const { return navigation()->property("depth").toInt(); }
    QQuickItem* currentPage() const {
        return navigation()->property("currentItem").value<QQuickItem*>();
    }
    QString currentPageName() const {
        QQuickItem* page = currentPage();
        return page ? page->objectName() : QString();
    }
    // Waits until the stack shows that page and its transition has ended.
    bool waitForPage(const QString& objectName, int timeoutMs = 30000) const {
        return QTest::qWaitFor(
            [&] {
                return currentPageName() == objectName && !navigation()->property("busy").toBool();
            },
            timeoutMs);
    }

private:
    QTemporaryDir preferences_;
    std::unique_ptr<AppRoot> root_;
};

} // namespace zuvo::test
