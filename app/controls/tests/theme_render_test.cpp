/*
 * Qt Test case with one row per theme: each row switches the process-wide ThemeController, renders
 * a QML sample in an offscreen view, saves a PNG and compares two sampled pixels against expected
 * colours. Preferences are pointed at a file in a temporary folder before the UI environment and
 * the engine are prepared.
 */
#include "services/preferences.h"
#include "testing/offscreen_render.h"
#include "testing/ui_test_environment.h"
#include "theme/theme_controller.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

using Mode = ThemeController::ThemeMode;

// Renders a sample of the common controls in both themes to <build>/screenshots for review,
// and checks the colours that must come from the scheme.
class ThemeRenderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Preferences::useFile(dir_.filePath("preferences.ini"));
        zuvo::test::setUpUiTestEnvironment();
        zuvo::test::prepareEngine(engine_);
    }

    // The controller is one instance for the whole process, so the mode left by the last row is
    // put back to System.
    void cleanupTestCase() { ThemeController::instance().setThemeMode(Mode::System); }

    void render_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QColor>("page");
        QTest::newRow("light") << Mode::Light << "light" << QColor(Qt::white);
        QTest::newRow("dark") << Mode::Dark << "dark" << QColor(Qt::black);
    }

    void render() {
        QFETCH(Mode, mode);
        QFETCH(QString, scheme);
        QFETCH(QColor, page);
        ThemeController::instance().setThemeMode(mode);

        zuvo::test::OffscreenView view(
            engine_, QUrl::fromLocalFile(QStringLiteral(ZUVO_TEST_QML_DIR "/ThemeSample.qml")),
            QSize(360, 560));
        const QImage image = view.grabToPng("theme_" + scheme);
        const qreal dpr = image.devicePixelRatio();

        const QColor primary = zuvo::test::schemeColor(engine_, scheme, "primary");
        auto* button = qobject_cast<QQuickItem*>(view.find("connectButton"));
        QVERIFY(button);
        // A point 8 units inside the button's left edge, at half its height, is mapped to the
        // scene and multiplied by the device pixel ratio because the grab holds physical pixels;
        // at ratio 2, scene point (30, 100) reads pixel (60, 200).
        const QPointF centre = button->mapToScene(QPointF(8, button->height() / 2));
        QCOMPARE(image.pixelColor((centre * dpr).toPoint()), primary);
        // The page under the column, right of the controls' margin.
        QCOMPARE(image.pixelColor(QPoint(4, image.height() - 4)), page);
    }

private:
    QTemporaryDir dir_;
    QQmlEngine engine_;
};

QTEST_MAIN(ThemeRenderTest)
#include "theme_render_test.moc"
