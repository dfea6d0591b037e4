// The access-code fields' validator: letters become capitals wherever they are typed or pasted,
// and the cursor stays after the same text, also where a capital is longer than its letter.
#include "ui/screens/capital_letters_validator.h"

#include <QTest>

class CapitalLettersValidatorTest : public QObject {
    Q_OBJECT

private slots:
    void capitalsWithTheCursorInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("shownCursor");
        QTest::newRow("small letters") << "demo2345" << 8 << "DEMO2345" << 8;
        QTest::newRow("cursor inside") << "DEmo" << 2 << "DEMO" << 2;
        QTest::newRow("empty") << "" << 0 << "" << 0;
        QTest::newRow("not letters") << "12-34 " << 3 << "12-34 " << 3;
        QTest::newRow("longer capital before the cursor") << "aßb" << 2 << "ASSB" << 3;
        QTest::newRow("longer capital after the cursor") << "aßb" << 1 << "ASSB" << 1;
    }

    void capitalsWithTheCursorInPlace() {
        QFETCH(QString, typed);
        QFETCH(int, cursor);
        QFETCH(QString, shown);
        QFETCH(int, shownCursor);
        const CapitalLettersValidator validator;
        QCOMPARE(validator.validate(typed, cursor), QValidator::Acceptable);
        QCOMPARE(typed, shown);
        QCOMPARE(cursor, shownCursor);
    }
};

QTEST_GUILESS_MAIN(CapitalLettersValidatorTest)
#include "capital_letters_validator_test.moc"
