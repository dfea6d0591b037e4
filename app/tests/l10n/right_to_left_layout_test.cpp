#include "l10n/app_localizations.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

// Loads a small form with the real QML engine offscreen, switches the language at run time
// and checks that texts change (the engine is retranslated because its view uses the
// AppLocalizations singleton) and that Arabic and Persian lay the form out right to left.
// Each language leaves a screenshot under <build>/screenshots for review.
class RightToLeftLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void switchesTextsAndDirectionAtRunTime_data();
    void switchesTextsAndDirectionAtRunTime();

private:
    QQuickItem* item(const char* objectName) const;
    qreal centreX(const char* objectName) const;
    void saveScreenshot(const QString& language) const;

    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
};

void RightToLeftLayoutTest::initTestCase() {
    AppLocalizations::instance().apply(QStringLiteral("en"));
    engine_.load(QUrl::fromLocalFile(QStringLiteral(ZUVO_L10N_TEST_DIR "/mirrored_form_view.qml")));
    QVERIFY(!engine_.rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_.rootObjects().constFirst());
    QVERIFY(window_);
    QVERIFY(QTest::qWaitForWindowExposed(window_));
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
    QVERIFY(QQuickTest::qWaitForPolish(window_));

    AppLocalizations::instance().apply(language);
    QVERIFY(QQuickTest::qWaitForPolish(window_));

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
    saveScreenshot(language);
}

QQuickItem* RightToLeftLayoutTest::item(const char* objectName) const {
    // The header and the popup layer are not inside the content, so search the whole window.
    auto* found = window_->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    if (!found) {
        qFatal("no item %s in the view", objectName);
    }
    return found;
}

qreal RightToLeftLayoutTest::centreX(const char* objectName) const {
    const QQuickItem* target = item(objectName);
    return target->mapToScene(QPointF(target->width() / 2, 0)).x();
}

void RightToLeftLayoutTest::saveScreenshot(const QString& language) const {
    const QString dir = qEnvironmentVariable("ZUVO_SCREENSHOT_DIR", QDir::currentPath());
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/l10n_mirrored_form_%1.png").arg(language);
    QVERIFY2(window_->grabWindow().save(path), qPrintable(path));
}

QTEST_MAIN(RightToLeftLayoutTest)
#include "right_to_left_layout_test.moc"
