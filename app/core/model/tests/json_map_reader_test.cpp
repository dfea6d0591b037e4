// The module's JSON reader: member order and number kinds as sent, and the limits that keep
// every later walk of the tree safe: nesting depth and one value per member name.
#include "exceptions/format_exception.h"
#include "model/json_map_reader.h"
#include "testing/backend_fixture.h"

#include <QTest>

using namespace zuvo::test;

namespace {

// An object with count members named "k0", "k1", ... and a last one named last.
QByteArray manyMembers(int count, const QByteArray& last) {
    // With count 10000 and last "k9999", the last name repeats one already used 9,999 members
    // earlier, so duplicate detection must still work in large objects. With "last", all 10,001
    // names are distinct.
    QByteArray text = "{";
    for (int i = 0; i < count; ++i)
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
    return text + '"' + last + "\":null}";
}

// depth 2 gives {"a":{"a":1}}, so each level adds one object and one closing brace.
QByteArray nestedObjects(int depth) {
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "1";
    return text + QByteArray(depth, '}');
}

} // namespace

class JsonMapReaderTest : public QObject {
    Q_OBJECT

private slots:
    void keepsOrderAndNumberKinds() {
        // The numbers cover a real written as 1.0, a negative integer, and 2^64−1, which fits only
        // as unsigned. Comparing dump() with the text byte for byte shows that "z" stays before
        // "a", "1.0" is not shortened, and é is not escaped.
        const char* text = R"({"z":1,"a":[1.0,-2,18446744073709551615,"é",null,true],"m":{}})";
        const JsonMap value = JsonMapReader::parse(text);
        QCOMPARE(QByteArray::fromStdString(value.dump()), QByteArray(text));
        QVERIFY(value["a"][0].is_number_float());
        QVERIFY(value["a"][1].is_number_integer());
        QVERIFY(value["a"][2].is_number_unsigned());
    }

    void limits_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");

        // 128 levels is the limit: one level more must be refused, for arrays and objects alike.
        QTest::newRow("arrays 128 deep") << nestedArrays(128) << true;
        QTest::newRow("arrays 129 deep") << nestedArrays(129) << false;
        QTest::newRow("objects 128 deep") << nestedObjects(128) << true;
        QTest::newRow("objects 129 deep") << nestedObjects(129) << false;
        QTest::newRow("100,000 deep") << nestedArrays(100000) << false;
        // Depth counts current nesting, not levels seen in total. Each branch is at most 1+127 =
        // 128 deep, so this is accepted even though 254 levels open overall.
        QTest::newRow("depth counted again after a closed branch")
            << "[" + nestedArrays(126) + "," + nestedArrays(127) + "]" << true;
        QTest::newRow("a name twice in a small object")
            << QByteArray(R"({"a":1,"b":2,"a":3})") << false;
        QTest::newRow("a name twice in a large object") << manyMembers(10000, "k9999") << false;
        QTest::newRow("10,000 distinct names") << manyMembers(10000, "last") << true;
        // Duplicate names are checked per object only, so "a" may repeat across siblings and
        // nested objects.
        QTest::newRow("one name in sibling objects")
            << QByteArray(R"([{"a":1},{"a":2,"b":{"a":3}}])") << true;
        QTest::newRow("truncated") << QByteArray(R"({"a":)") << false;
        QTest::newRow("trailing text") << QByteArray(R"({"a":1} x)") << false;
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("[\"caf\xe9\"]") << false;
        QTest::newRow("number out of range") << QByteArray("[1e999]") << false;
        QTest::newRow("comment") << QByteArray("[1] // note") << false;
    }

    void limits() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);

        // The view takes the explicit byte count, so parse sees exactly the QByteArray's bytes.
        const std::string_view input(text.constData(), std::size_t(text.size()));
        // Valid rows are all compact JSON, so a correct parse must dump back to identical bytes.
        if (valid)
            QCOMPARE(QByteArray::fromStdString(JsonMapReader::parse(input).dump()), text);
        else
            QVERIFY_THROWS_EXCEPTION(FormatException, JsonMapReader::parse(input));
    }
};

QTEST_GUILESS_MAIN(JsonMapReaderTest)
#include "json_map_reader_test.moc"
