#pragma once

#include "providers/shared_state.h"
#include "testing/auth_state_fixture.h"
#include "testing/offscreen_render.h"
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantList>
#include <memory>
#include <stdexcept>

namespace zuvo::test {

inline QUrl testQml(const char* file) {
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_SIGN_IN_TEST_DIR "/") +
                               QString::fromLatin1(file));
}

// Where a page of the product lives: AppRoutes.<name> ("home", "signIn", "signUp").
inline QUrl route(QQmlEngine& engine, const char* name) {
    QQmlComponent reader(&engine);
    reader.setData("import QtQml\nimport Zuvo.App\nQtObject { property url value: AppRoutes." +
                       QByteArray(name) + " }",
                   QUrl());
    std::unique_ptr<QObject> object(reader.create());
    if (!object)
        throw std::runtime_error(std::string("no route ") + name);
    return object->property("value").toUrl();
}

// One run of the client showing one of the sign-in screens: a signed-out installation over
// a backend (the reference backend, or a HeldBackend), its AuthProvider reached through
// SharedState as the start-up attaches it, and a window holding the host view
// (NavigationHost.qml with pages pushed on its stack, or CodeDialogHost.qml).
class ScreenFixture {
public:
    ScreenFixture(const QString& backendUrl, const QUrl& host, QSize size,
                  const QVariantMap& properties = {})
        : installation(backendUrl),
          state(SharedState::Holders{.auth = installation.provider.get()}) {
        prepareEngine(engine);
        SharedState::attach(engine, state);
        view = std::make_unique<OffscreenView>(engine, host, size, properties);
        view->window().requestActivate();
    }

    // A fixture whose stack holds the page below and then the pages of the given routes.
    static std::unique_ptr<ScreenFixture>
    withPages(const QString& backendUrl, const QStringList& routes, QSize size = {480, 860}) {
        return std::make_unique<ScreenFixture>(backendUrl, testQml("NavigationHost.qml"), size,
                                               QVariantMap{{QStringLiteral("routes"), routes}});
    }

    AuthProvider& auth() const { return *installation.provider; }
    QQuickWindow& window() const { return view->window(); }

    // The item of that objectName on the page on top, where pages below have their own of
    // the same name, else anywhere in the window.
    QQuickItem* item(const char* objectName) const {
        const QString name = QString::fromLatin1(objectName);
        auto* stack = qobject_cast<QQuickItem*>(view->find(QStringLiteral("navigation")));
        auto* page = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        QQuickItem* found = page ? page->findChild<QQuickItem*>(name) : nullptr;
        if (!found)
            found = qobject_cast<QQuickItem*>(view->find(name));
        if (!found)
            throw std::runtime_error(std::string("no item ") + objectName);
        return found;
    }
    QString text(const char* objectName) const {
        return item(objectName)->property("text").toString();
    }
    bool enabled(const char* objectName) const {
        return item(objectName)->property("enabled").toBool();
    }

    void click(const char* objectName) const { zuvo::test::click(item(objectName)); }
    void type(const char* objectName, const QString& text) const {
        zuvo::test::typeText(item(objectName), text);
    }

    // The navigation stack of NavigationHost.qml.
    QQuickItem* navigation() const { return item("navigation"); }
    int depth() const { return navigation()->property("depth").toInt(); }
    QQuickItem* currentPage() const {
        return navigation()->property("currentItem").value<QQuickItem*>();
    }
    // The document a page was made from, to tell the pages on the stack apart.
    static QUrl sourceOf(const QQuickItem* page) {
        const QQmlContext* context = page ? qmlContext(page) : nullptr;
        return context ? context->baseUrl() : QUrl();
    }

    // Whether the page on top was made from AppRoutes.<name>.
    bool showing(const char* routeName) {
        return sourceOf(currentPage()) == route(engine, routeName);
    }

    // The pointer is moved off the controls first: a hover left where the last click was
    // would show on whatever the layout moved there since.
    QImage grab(const QString& name) const {
        QTest::mouseMove(&window(), QPoint(1, window().height() - 1));
        return view->grabToPng(name);
    }

    AuthStateFixture installation;
    SharedState state;
    QQmlEngine engine;
    std::unique_ptr<OffscreenView> view;
};

} // namespace zuvo::test
