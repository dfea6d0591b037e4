/*
 * Data-driven Qt Test: four gallery scenes in three variants, plus a field contrast check in two
 * themes. Each row sets the process-wide theme and language, loads a QML file into an offscreen
 * view on the shared engine, and grabs a PNG named after the row before any assertion, so a
 * failing row still leaves its screenshot.
 */
#include "l10n/app_localizations.h"
#include "services/preferences.h"
#include "testing/offscreen_render.h"
#include "testing/ui_test_environment.h"
#include "theme/theme_controller.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Mode = ThemeController::ThemeMode;

namespace {

const QString kGallery = QStringLiteral(ZUVO_GALLERY_DIR "/WidgetGallery.qml");
const QString kFieldStates = QStringLiteral(ZUVO_GALLERY_DIR "/FieldStates.qml");

// WCAG contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    // Each channel at or below 0.04045 is divided by 12.92, above it offset and raised to the
    // power 2.4, and the three are weighted 0.2126, 0.7152 and 0.0722 into relative luminance.
    auto luminance = [](const QColor& color) {
        auto channel = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite: white on black gives 1.05 / 0.05 = 21, and equal
    // colours give 1; alpha is ignored.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Renders every shared control (the gallery) in the light and the dark theme and in Arabic to
// <build>/screenshots/widgets_<scene>_<variant>.png for review, and checks what a screenshot
// alone would not prove: settled transitions, mirroring, and readable field colours.
class WidgetGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Preferences::useFile(dir_.filePath("preferences.ini"));
        zuvo::test::setUpUiTestEnvironment();
        zuvo::test::prepareEngine(engine_);
    }

    // Runs after every row, so each row starts from System theme and English whatever the previous
    // row applied.
    void cleanup() {
        ThemeController::instance().setThemeMode(Mode::System);
        AppLocalizations::instance().apply(QStringLiteral("en"));
    }

    void render_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("language");
        struct Variant {
            const char* name;
            Mode mode;
            const char* language;
        };
        const Variant variants[] = {{"light", Mode::Light, "en"},
                                    {"dark", Mode::Dark, "en"},
                                    {"arabic", Mode::Light, "ar"}};
        // Four scenes times three variants make twelve rows tagged scene_variant, such as
        // dialog_arabic; render() reuses the tag as the screenshot name.
        for (const char* scene : {"controls", "dialog", "drawer", "menu"}) {
            for (const Variant& variant : variants) {
                QTest::addRow("%s_%s", scene, variant.name)
                    << QString::fromLatin1(scene) << variant.mode
                    << QString::fromLatin1(variant.language);
            }
        }
    }

    void render() {
        QFETCH(QString, scene);
        QFETCH(Mode, mode);
        QFETCH(QString, language);
        ThemeController::instance().setThemeMode(mode);
        AppLocalizations::instance().apply(language);

        // The scene name is handed to the view under the key "scene", so one gallery file serves
        // all four scenes.
        zuvo::test::OffscreenView view(engine_, QUrl::fromLocalFile(kGallery), QSize(1180, 900),
                                       {{QStringLiteral("scene"), scene}});
        const QImage image = view.grabToPng(QStringLiteral("widgets_") +
                                            QString::fromLatin1(QTest::currentDataTag()));
        // The other three scenes are only grabbed for review; the items checked below exist in the
        // controls scene.
        if (scene != u"controls")
            return;

        // Arabic is the only right-to-left variant, so every mirroring expectation below follows
        // this flag.
        const bool rightToLeft = language == u"ar";
        const QString schemeName =
            mode == Mode::Dark ? QStringLiteral("dark") : QStringLiteral("light");

        // The switch created on is grabbed with its handle at the end of the track, in the
        // handle's colour.
        auto* toggle = item(view, "checkedSwitch");
        auto* track = toggle->property("indicator").value<QQuickItem*>();
        QVERIFY(track);
        // The handle is sampled 16 units in from the track's end: the right end left to right, the
        // left end in Arabic, where the on switch is expected mirrored.
        const qreal handleX = rightToLeft ? 16 : track->width() - 16;
        const QPointF handle = track->mapToScene(QPointF(handleX, track->height() / 2));
        QCOMPARE(image.pixelColor((handle * image.devicePixelRatio()).toPoint()),
                 zuvo::test::schemeColor(engine_, schemeName, "contentOnPrimary"));

        // Figures from QML are written by the same format as from C++, with units up to GB.
        const LocalizedFormat& format = AppLocalizations::instance().format();
        // 1572864 is 1.5 × 1048576 and 1099511627776 is 2^40; the second goes with ByteUnit::GB,
        // so the QML label must match the C++ format for both the default and the fixed unit.
        QCOMPARE(item(view, "usageLabel")->property("text").toString(),
                 format.bytes(1572864) + " / " +
                     format.bytes(1099511627776.0, LocalizedFormat::ByteUnit::GB));

        // A back arrow points the other way right to left; the field's label starts on the right.
        auto* back = item(view, "backButton")->property("contentItem").value<QQuickItem*>();
        // A horizontal flip makes local x = 0 land right of local x = width in the scene, so
        // comparing the two mapped points detects mirroring without reading the arrow's pixels.
        const bool arrowFlipped =
            back->mapToScene(QPointF(0, 0)).x() > back->mapToScene(QPointF(back->width(), 0)).x();
        QCOMPARE(arrowFlipped, rightToLeft);
        auto* field = item(view, "emptyField");
        auto* label = field->findChild<QQuickItem*>(QStringLiteral("fieldLabel"));
        QVERIFY(label);
        const qreal labelCentre = label->mapToScene(QPointF(label->width() / 2, 0)).x();
        const qreal fieldCentre = field->mapToScene(QPointF(field->width() / 2, 0)).x();
        // Comparing centres rather than exact positions keeps the check independent of the label's
        // width: its centre lies right of the field's only right to left.
        QCOMPARE(labelCentre > fieldCentre, rightToLeft);
    }

    // Field texts at least 4.5:1 and boundaries at least 3:1 against every surface a field
    // can stand on, in both themes and every state.
    void fieldColoursAreReadable_data() {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("light") << Mode::Light << "light";
        QTest::newRow("dark") << Mode::Dark << "dark";
    }

    void fieldColoursAreReadable() {
        QFETCH(Mode, mode);
        QFETCH(QString, scheme);
        ThemeController::instance().setThemeMode(mode);
        zuvo::test::OffscreenView view(engine_, QUrl::fromLocalFile(kFieldStates), QSize(360, 480));
        view.grabToPng(QStringLiteral("widgets_field_states_") + scheme);

        const char* surfaces[] = {"pageBackground",         "surface",
                                  "surfaceContainerLowest", "surfaceContainerLow",
                                  "surfaceContainer",       "surfaceContainerHigh",
                                  "surfaceContainerHighest"};
        const char* fields[] = {"placeholderOnly", "labelled", "focused", "filled", "error"};
        // Seven surfaces times five fields times five colours give 175 checks per theme; the
        // failure text names the pair, such as "error on surfaceContainer: outlineColor".
        for (const char* surfaceRole : surfaces) {
            const QColor surface = zuvo::test::schemeColor(engine_, scheme, surfaceRole);
            for (const char* name : fields) {
                QQuickItem* field = item(view, name);
                const QByteArray where = QByteArray(name) + " on " + surfaceRole;
                for (const char* text :
                     {"labelColor", "placeholderColor", "supportingColor", "color"}) {
                    const QColor colour = field->property(text).value<QColor>();
                    QVERIFY2(contrast(colour, surface) >= 4.5, where + ": " + text);
                }
                const QColor outline = field->property("outlineColor").value<QColor>();
                QVERIFY2(contrast(outline, surface) >= 3.0, where + ": outlineColor");
            }
        }
        // The states show in their own roles.
        QCOMPARE(item(view, "focused")->property("outlineColor").value<QColor>(),
                 zuvo::test::schemeColor(engine_, scheme, "primary"));
        // Exact equality here, unlike the ratios above: a colour that reads well but comes from
        // another role fails.
        QCOMPARE(item(view, "error")->property("outlineColor").value<QColor>(),
                 zuvo::test::schemeColor(engine_, scheme, "error"));
        QCOMPARE(item(view, "labelled")->property("outlineColor").value<QColor>(),
                 zuvo::test::schemeColor(engine_, scheme, "outline"));
        QCOMPARE(item(view, "labelled")->property("labelColor").value<QColor>(),
                 zuvo::test::schemeColor(engine_, scheme, "contentOnSurfaceVariant"));
    }

private:
    // Ends the process with qFatal when the name is absent, so callers use the pointer without
    // null checks; a renamed objectName in QML stops the whole run rather than one row.
    static QQuickItem* item(const zuvo::test::OffscreenView& view, const char* objectName) {
        auto* found = qobject_cast<QQuickItem*>(view.find(QString::fromLatin1(objectName)));
        if (!found)
            qFatal("no item %s in the view", objectName);
        return found;
    }

    QTemporaryDir dir_;
    QQmlEngine engine_;
};

QTEST_MAIN(WidgetGalleryTest)
#include "widget_gallery_test.moc"
