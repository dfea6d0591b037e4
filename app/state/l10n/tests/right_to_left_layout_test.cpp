#include "l10n/app_localizations.h"
#include "testing/offscreen_render.h"
#include "testing/ui_test_environment.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <memory>

// Shows a small page in the product's ThemedWindow with the real QML engine, switches the
// language at run time and checks that the texts change (the engine is retranslated because
// its QML uses the AppLocalizations singleton) and that Arabic and Persian lay out the whole
// window right to left, the snack bar popup included. Each language leaves a screenshot
// l10n_mirrored_form_<language>.png under <build>/screenshots for review.
class RightToLeftLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { view_.reset(); }
    void switchesTextsAndDirectionAtRunTime_data();
    void switchesTextsAndDirectionAtRunTime();

private:
    QQuickItem* item(const char* objectName) const;
    qreal centreX(const char* objectName) const;

    QQmlEngine engine_;
    std::unique_ptr<zuvo::test::OffscreenView> view_;
};

void RightToLeftLayoutTest::initTestCase() {
    zuvo::test::setUpUiTestEnvironment();
    zuvo::test::prepareEngine(engine_);
    AppLocalizations::instance().apply(QStringLiteral("en"));
    view_ = std::make_unique<zuvo::test::OffscreenView>(
        engine_, QUrl::fromLocalFile(QStringLiteral(ZUVO_L10N_TEST_DIR "/MirroredForm.qml")),
        QSize(520, 400));
}

void RightToLeftLayoutTest::switchesTextsAndDirectionAtRunTime_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("title");

    QTest::newRow("ar") << "ar" << true << QStringLiteral("الإعدادات");
    QTest::newRow("en") << "en" << false << QStringLiteral("Settings");
    QTest::newRow("fa") << "fa" << true << QStringLiteral("تنظیمات");
    QTest::newRow("ru") << "ru" << false << QStringLiteral("Настройки");
}

void RightToLeftLayoutTest::switchesTextsAndDirectionAtRunTime() {
    QFETCH(QString, language);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, title);
    // Start from the other direction so that every row is a real switch.
    AppLocalizations::instance().apply(rightToLeft ? QStringLiteral("ru") : QStringLiteral("fa"));
    QVERIFY(QQuickTest::qWaitForPolish(&view_->window()));

    AppLocalizations::instance().apply(language);
    QVERIFY(QQuickTest::qWaitForPolish(&view_->window()));

    QCOMPARE(item("pageTitle")->property("text").toString(), title);
    QCOMPARE(item("languageCode")->property("text").toString(), language.toUpper());
    QCOMPARE(item("checkBox")->property("mirrored").toBool(), rightToLeft);
    const qreal label = centreX("nameLabel");
    const qreal field = centreX("nameField");
    const qreal button = centreX("saveButton");
    const qreal icon = centreX("badgeIcon");
    if (rightToLeft) {
        QVERIFY(label > field && field > button && button > icon);
        QVERIFY(centreX("pageTitle") > centreX("languageCode"));
        QVERIFY(centreX("snackText") > centreX("snackAction"));
    } else {
        QVERIFY(label < field && field < button && button < icon);
        QVERIFY(centreX("pageTitle") < centreX("languageCode"));
        QVERIFY(centreX("snackText") < centreX("snackAction"));
    }
    view_->grabToPng(QStringLiteral("l10n_mirrored_form_") + language);
}

QQuickItem* RightToLeftLayoutTest::item(const char* objectName) const {
    auto* found = qobject_cast<QQuickItem*>(view_->find(QString::fromLatin1(objectName)));
    if (!found) {
        qFatal("no item %s in the view", objectName);
    }
    return found;
}

qreal RightToLeftLayoutTest::centreX(const char* objectName) const {
    const QQuickItem* target = item(objectName);
    return target->mapToScene(QPointF(target->width() / 2, 0)).x();
}

QTEST_MAIN(RightToLeftLayoutTest)
#include "right_to_left_layout_test.moc"
