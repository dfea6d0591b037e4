/*
 * Checks the translation sources against the ID list from textCatalogueIds(). Each language's .ts
 * file is read directly as XML and must hold exactly the catalogue's IDs, all finished, non-blank
 * and with the same placeholders as the source. The compiled texts installed by apply() must match
 * those translations, Persian must avoid look-alike letters and Latin digits, and every qsTrId,
 * qtTrId or QT_TRID_NOOP literal in the app's sources must name a catalogue ID. readTs() ends the
 * whole run with qFatal when a file cannot be opened or parsed.
 */
#include "l10n/app_localizations.h"
#include "l10n/text_catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One message element of a .ts file.
struct TsMessage {
    QString source;
    QString translation;
    QString translationType; // "unfinished", "vanished", "obsolete" or empty when finished
};

// The messages of one .ts file, by ID, as lupdate and translators left them.
QHash<QString, TsMessage> readTs(const QString& language) {
    QFile file(QStringLiteral(ZUVO_L10N_TS_DIR "/zuvo_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot open %s", qPrintable(file.fileName()));
    }
    QHash<QString, TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // The message's id is remembered so that the source and translation elements that follow
        // inside it are stored under that id.
        if (xml.name() == u"message") {
            id = xml.attributes().value(QLatin1String("id")).toString();
            messages.insert(id, {});
        } else if (xml.name() == u"source") {
            // readElementText() consumes the element up to its end tag, so the loop resumes after
            // it.
            messages[id].source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            // A translation with no type attribute gives an empty string, which counts as
            // finished.
            messages[id].translationType = xml.attributes().value(QLatin1String("type")).toString();
            messages[id].translation = xml.readElementText();
        }
    }
    if (xml.hasError()) {
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
    }
    return messages;
}

QStringList placeholders(const QString& text) {
    // Matches numbered placeholders such as %1 and the locale form %L1.
    static const QRegularExpression placeholder(QStringLiteral("%L?\\d+"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text)) {
        found.append(match.captured());
    }
    // Sorted so a translation may place placeholders in another order: "%2 of %1" and "%1 of %2"
    // compare equal, but a dropped or added placeholder does not.
    found.sort();
    return found;
}

QSet<QString> catalogue() {
    const QStringList ids = textCatalogueIds();
    // Duplicates collapse in the set, so catalogueHasNoDuplicates finds the set smaller than the
    // list exactly when an ID repeats.
    return {ids.cbegin(), ids.cend()};
}

} // namespace

class TranslationCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void catalogueHasNoDuplicates();
    void everyIdHasAFinishedTranslation_data();
    void everyIdHasAFinishedTranslation();
    void compiledTextsCoverTheCatalogue_data();
    void compiledTextsCoverTheCatalogue();
    void persianUsesPersianLettersAndDigits();
    void engineTermsAreTranslated_data();
    void engineTermsAreTranslated();
    void screensReferenceOnlyCatalogueIds();
};

void TranslationCatalogueTest::catalogueHasNoDuplicates() {
    QCOMPARE(catalogue().size(), textCatalogueIds().size());
}

void TranslationCatalogueTest::everyIdHasAFinishedTranslation_data() {
    QTest::addColumn<QString>("language");
    // One row per language AppLocalizations supports.
    for (const QString& language : AppLocalizations::supportedLanguageCodes()) {
        QTest::newRow(qPrintable(language)) << language;
    }
}

void TranslationCatalogueTest::everyIdHasAFinishedTranslation() {
    QFETCH(QString, language);
    const QHash<QString, TsMessage> messages = readTs(language);

    const QSet<QString> ids = catalogue();
    const auto keys = messages.keys();
    // The .ts file's IDs must equal the catalogue, with nothing missing and nothing left over.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()), ids);
    for (const QString& id : ids) {
        const TsMessage& message = messages[id];
        // Names the row in a failure, like "fa common.ok".
        const QByteArray where = (language + QLatin1Char(' ') + id).toUtf8();
        QVERIFY2(message.translationType.isEmpty(), where);
        QVERIFY2(!message.translation.trimmed().isEmpty(), where);
        QVERIFY2(placeholders(message.translation) == placeholders(message.source), where);
        // English translations must repeat the source word for word.
        if (language == u"en") {
            QVERIFY2(message.translation == message.source, where);
        }
    }
}

void TranslationCatalogueTest::compiledTextsCoverTheCatalogue_data() {
    everyIdHasAFinishedTranslation_data();
}

void TranslationCatalogueTest::compiledTextsCoverTheCatalogue() {
    QFETCH(QString, language);
    // apply() installs the compiled translations, and qtTrId must return exactly what the .ts file
    // holds, so a compiled file out of step with its source fails here.
    AppLocalizations::instance().apply(language);
    const QHash<QString, TsMessage> messages = readTs(language);

    for (const QString& id : textCatalogueIds()) {
        QCOMPARE(qtTrId(id.toLatin1().constData()), messages[id].translation);
    }
}

void TranslationCatalogueTest::persianUsesPersianLettersAndDigits() {
    // Arabic yeh and kaf look alike but break search and sorting in Persian text; digits in
    // Persian text are Persian. Placeholders and typed sample codes stay as they are.
    static const QRegularExpression foreign(QStringLiteral("[\u064A\u0643\u0660-\u0669]"));
    // A Latin digit not preceded by %, a capital letter or another digit. In "%1" and a sample
    // code like "ABC123" every digit follows one of these (1 follows C, 2 and 3 follow digits), so
    // they pass.
    static const QRegularExpression latinDigits(QStringLiteral("(?<![%A-Z0-9])\\d"));
    const QHash<QString, TsMessage> messages = readTs(QStringLiteral("fa"));
    // Every message in the Persian file is checked, not only the catalogue's IDs.
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
        QVERIFY2(!foreign.match(it->translation).hasMatch(), qPrintable(it.key()));
        QVERIFY2(!latinDigits.match(it->translation).hasMatch(), qPrintable(it.key()));
    }
}

void TranslationCatalogueTest::engineTermsAreTranslated_data() {
    QTest::addColumn<QString>("language");
    for (const QString& language : AppLocalizations::supportedLanguageCodes()) {
        // English is skipped because its translations must equal the source.
        if (language != u"en")
            QTest::newRow(qPrintable(language)) << language;
    }
}

void TranslationCatalogueTest::engineTermsAreTranslated() {
    // The engine's setting names are labels like any other: no language keeps them English.
    QFETCH(QString, language);
    const QHash<QString, TsMessage> messages = readTs(language);
    for (const char* id : {"admin.servers.flow", "admin.servers.fingerprint"}) {
        const TsMessage& message = messages[QString::fromLatin1(id)];
        QVERIFY2(message.translation != message.source, id);
    }
}

void TranslationCatalogueTest::screensReferenceOnlyCatalogueIds() {
    // An ID missing from the catalogue would show on screen as the bare ID.
    static const QRegularExpression lookup(
        QStringLiteral("\\b(?:qsTrId|qtTrId|QT_TRID_NOOP)\\s*\\(\\s*\"([^\"]*)\""));
    const QSet<QString> ids = catalogue();
    QDirIterator sources(QStringLiteral(ZUVO_APP_SOURCE_DIR),
                         {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                          QStringLiteral("*.js")},
                         QDir::Files, QDirIterator::Subdirectories);
    int looked = 0;
    while (sources.hasNext()) {
        QFile file(sources.next());
        // Files under a tests directory are not scanned, so lookups written only by tests do not
        // count; files that cannot be opened are passed over.
        if (file.fileName().contains(QLatin1String("/tests/")) || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        // Only a string literal written directly as the first argument is captured, so a lookup
        // with a computed ID is not checked.
        for (const auto& match : lookup.globalMatch(text)) {
            ++looked;
            QVERIFY2(ids.contains(match.captured(1)),
                     qPrintable(file.fileName() + QLatin1String(": ") + match.captured(1)));
        }
    }
    QVERIFY(looked > 0); // at least the catalogue itself was read
}

// The catalogue checks need no GUI, so a plain core application runs them.
QTEST_GUILESS_MAIN(TranslationCatalogueTest)
#include "translation_catalogue_test.moc"
