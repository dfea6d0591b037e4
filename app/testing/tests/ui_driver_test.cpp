// The UI test driver that every view test clicks and types through: it must find items in
// popups and list delegates, click where an item is drawn once its layout has settled, scroll
// a list to reach an item, refuse to click what no user could, and replace a field's text.
#include "testing/ui_driver.h"
#include "testing/ui_test_environment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>
#include <stdexcept>

using namespace zuvo::test;

namespace {

// A row whose button moves when the spacer before it grows: the row places it again only at
// its next polish, so a click computed before that lands on the spacer.
const QByteArray kScene = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    width: 400; height: 300
    visible: true
    property int clicks: 0
    property int spacerClicks: 0
    property int spacerWidth: 10

    RowLayout {
        objectName: "row"
        spacing: 0
        Rectangle {
            objectName: "spacer"
            Layout.preferredWidth: spacerWidth; Layout.preferredHeight: 40
            TapHandler { onTapped: spacerClicks++ }
        }
        Button { objectName: "moving"; text: "Go"; onClicked: clicks++ }
    }
    Button { objectName: "hidden"; visible: false; y: 60 }
    TextField { objectName: "field"; y: 100; width: 200; text: "old" }
    ListView {
        objectName: "list"
        y: 150; width: 200; height: 60
        model: 50
        delegate: Button {
            objectName: "row" + index
            required property int index
            height: 30; text: index
            onClicked: ApplicationWindow.window.clicks += 100 + index
        }
    }
    Popup {
        objectName: "popup"
        visible: true
        x: 250; y: 10
        Label { objectName: "popupLabel"; text: "in a popup" }
    }
}
)";

} // namespace

class UiDriverTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        engine_ = std::make_unique<QQmlEngine>();
        prepareEngine(*engine_);
        QQmlComponent component(engine_.get());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/ui_driver_scene.qml")));
        root_.reset(component.create());
        QVERIFY2(root_, qPrintable(component.errorString()));
        window_ = qobject_cast<QQuickWindow*>(root_.get());
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }
    void cleanup() {
        root_.reset();
        engine_.reset();
    }

    void findsItemsInPopupsAndDelegates() {
        QVERIFY(findItem(*window_, QStringLiteral("popupLabel")));
        QVERIFY(findItem(*window_, QStringLiteral("row0")));
        QVERIFY(!findItem(*window_, QStringLiteral("nothing")));
        QVERIFY(!findVisibleItem(*window_, QStringLiteral("hidden")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 requireItem(*window_, QStringLiteral("nothing")));
        QCOMPARE(textOf(*window_, QStringLiteral("popupLabel")), QStringLiteral("in a popup"));
    }

    // Moved by a layout that has not run yet, the button is clicked where it will be drawn.
    void clicksWhereTheItemIsLaidOut() {
        QQuickItem& moving = requireItem(*window_, QStringLiteral("moving"));
        root_->setProperty("spacerWidth", 150);
        QVERIFY(moving.x() < 150); // still at its old place until the row is polished
        click(moving);
        QCOMPARE(root_->property("clicks").toInt(), 1);
        QCOMPARE(root_->property("spacerClicks").toInt(), 0);
    }

    // A delegate the list has made but not scrolled into view is scrolled to, then clicked.
    void scrollsAListToReachItsRow() {
        QQuickItem* row = findItem(*window_, QStringLiteral("row5"));
        QVERIFY(row);
        QVERIFY(row->mapToItem(window_->contentItem(), QPointF()).y() > 210);
        click(row);
        QCOMPARE(root_->property("clicks").toInt(), 105);
    }

    void refusesWhatNoUserCouldClick() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 click(findItem(*window_, QStringLiteral("hidden"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, click(static_cast<QQuickItem*>(nullptr)));
        QCOMPARE(root_->property("clicks").toInt(), 0);
    }

    void typingReplacesTheText() {
        QQuickItem& field = requireItem(*window_, QStringLiteral("field"));
        typeText(field, QStringLiteral("new text"));
        QCOMPARE(field.property("text").toString(), QStringLiteral("new text"));
    }

private:
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QObject> root_;
    QQuickWindow* window_ = nullptr;
};

int main(int argc, char** argv) {
    setUpUiTestEnvironment();
    QGuiApplication app(argc, argv);
    UiDriverTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ui_driver_test.moc"
