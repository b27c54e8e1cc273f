#include "textdb/scripttables.h"

#include <QDomDocument>
#include <QSet>
#include <QTest>

using namespace zep;

Q_DECLARE_METATYPE(zep::Script)

class tst_ScriptTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedForm_data();
    void storedForm();
    void roundTrip_data();
    void roundTrip();
    void unmapped_data();
    void unmapped();
    void charTable_data();
    void charTable();
    void charTableSurvivesXml_data();
    void charTableSurvivesXml();
};

void tst_ScriptTables::storedForm_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("greek-letters")
        << Script::Greek << QStringLiteral("λογος") << QByteArray("logoV");
    QTest::newRow("greek-capitals")
        << Script::Greek << QStringLiteral("ΘΕΟΣ ΨΧ") << QByteArray("QEOS YC");
    QTest::newRow("greek-eta-omega-theta")
        << Script::Greek << QStringLiteral("ηωθ") << QByteArray("hwq");
    // Ἰησοῦ: iota with smooth breathing, then the circumflex after upsilon.
    QTest::newRow("greek-diacritics")
        << Script::Greek << QStringLiteral("Ἰησοῦ") << QByteArray("I\xA5hsou\xA4");
    QTest::newRow("greek-tag-kept")
        << Script::Greek << QStringLiteral("<b>λόγος</b>") << QByteArray("<b>lo\xA2goV</b>");
    QTest::newRow("greek-punctuation")
        << Script::Greek << QStringLiteral("α, β·") << QByteArray("a, b\xB7");
    // שָׁלוֹם as written: shin, shin dot, qamats, lamed, vav, holam, final mem.
    QTest::newRow("hebrew-pointed")
        << Script::Hebrew << QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD")
        << QByteArray("w\xBB\xE5lv\xF2M");
    QTest::newRow("hebrew-finals")
        << Script::Hebrew << QStringLiteral("ךםןףץ") << QByteArray("KMNPY");
    QTest::newRow("hebrew-letters") << Script::Hebrew << QStringLiteral("אבגדהוזחטיכלמנסעפצקרשת")
                                    << QByteArray("abgdevzxtjklmnsopyqrwh");
    QTest::newRow("hebrew-maqaf-sof-pasuq")
        << Script::Hebrew << QStringLiteral("כל\u05BEאל\u05C3") << QByteArray("kl-al:");
    QTest::newRow("hebrew-cantillation") << Script::Hebrew << QStringLiteral("א\u0591א\u05AF")
                                         << QByteArray("a\x80"
                                                       "a\x9E");
    // A presentation form is stored as its letter and mark.
    QTest::newRow("hebrew-presentation-form")
        << Script::Hebrew << QStringLiteral("\uFB31") << QByteArray("b\xA1");
}

void tst_ScriptTables::storedForm()
{
    QFETCH(Script, script);
    QFETCH(QString, unicode);
    QFETCH(QByteArray, stored);

    const StoredConversion c = storedFromUnicode(script, unicode);
    QCOMPARE(c.unmapped, QString());
    QCOMPARE(c.stored, stored);
}

void tst_ScriptTables::roundTrip_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("unicode");

    QTest::newRow("greek-verse") << Script::Greek
                                 << QStringLiteral(
                                        "Βίβλος γενέσεως Ἰησοῦ Χριστοῦ υἱοῦ Δαυὶδ υἱοῦ Ἀβραάμ.");
    QTest::newRow("greek-iota-subscript-diaeresis")
        << Script::Greek << QStringLiteral("τῷ Ἡρῴδῃ ἀϊδίοις");
    QTest::newRow("greek-elision") << Script::Greek << QStringLiteral("ἀλλ’ ἐπ’");
    QTest::newRow("greek-markup") << Script::Greek << QStringLiteral("<i>καὶ</i> <b>ὁ</b>");
    QTest::newRow("hebrew-verse-with-accents")
        << Script::Hebrew << QStringLiteral("בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים אֵ֥ת הַשָּׁמַ֖יִם וְאֵ֥ת הָאָֽרֶץ׃");
    // Marks stay in the order written: dagesh before or after the vowel, both kept.
    QTest::newRow("hebrew-dagesh-after-vowel")
        << Script::Hebrew << QStringLiteral("\u05D1\u05B0\u05BC");
    QTest::newRow("hebrew-dagesh-before-vowel")
        << Script::Hebrew << QStringLiteral("\u05D1\u05BC\u05B0");
    // Jerusalem with patah and hiriq under the mem, kept apart by a grapheme joiner.
    QTest::newRow("hebrew-grapheme-joiner")
        << Script::Hebrew
        << QStringLiteral(
               "\u05D9\u05B0\u05E8\u05D5\u05BC\u05E9\u05C1\u05B8\u05DC\u05B7\u05B4\u034F\u05DD");
    QTest::newRow("hebrew-points")
        << Script::Hebrew
        << QStringLiteral("\u05B1\u05B2\u05B3\u05B5\u05B6\u05BA\u05BB\u05BD"
                          "\u05BF\u05C2\u05C4\u05C5\u05C6\u05C7\u05C0\u05F3\u05F4");
}

void tst_ScriptTables::roundTrip()
{
    QFETCH(Script, script);
    QFETCH(QString, unicode);

    const StoredConversion c = storedFromUnicode(script, unicode);
    QCOMPARE(c.unmapped, QString());
    QCOMPARE(unicodeFromStored(script, c.stored), unicode);

    // The renderer's way: each byte drawn through the CHARTABLE map, tags as they are.
    const CharTableTexts table = charTableTexts(script);
    QString drawn;
    bool inTag = false;
    for (const char b : c.stored) {
        inTag = inTag ? b != '>' : b == '<';
        const qsizetype i = inTag || b == '>' ? -1 : table.source.indexOf(QChar(uchar(b)));
        drawn.append(i < 0 ? QChar(uchar(b)) : table.target.at(i));
    }
    QCOMPARE(drawn.normalized(QString::NormalizationForm_C),
             unicode.normalized(QString::NormalizationForm_C));
    if (script == Script::Hebrew)
        QCOMPARE(drawn, unicode);
}

void tst_ScriptTables::unmapped_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("unicode");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("unmapped");

    // Latin letters would read as Greek or Hebrew letters; they are refused, not stored.
    QTest::newRow("latin-in-greek")
        << Script::Greek << QStringLiteral("λXoγX") << QByteArray("lg") << "Xo";
    QTest::newRow("hebrew-in-greek")
        << Script::Greek << QStringLiteral("αא") << QByteArray("a") << "א";
    QTest::newRow("greek-in-hebrew")
        << Script::Hebrew << QStringLiteral("אα") << QByteArray("a") << "α";
    QTest::newRow("control-code") << Script::Hebrew << QStringLiteral("א\u0001") << QByteArray("a")
                                  << QStringLiteral("\u0001");
    QTest::newRow("non-ascii-in-tag")
        << Script::Greek << QStringLiteral("<bα>") << QByteArray("<b>") << "α";
}

void tst_ScriptTables::unmapped()
{
    QFETCH(Script, script);
    QFETCH(QString, unicode);
    QFETCH(QByteArray, stored);
    QFETCH(QString, unmapped);

    const StoredConversion c = storedFromUnicode(script, unicode);
    QVERIFY(!c.ok());
    QCOMPARE(c.unmapped, unmapped);
    QCOMPARE(c.stored, stored);
}

void tst_ScriptTables::charTable_data()
{
    QTest::addColumn<Script>("script");
    QTest::newRow("greek") << Script::Greek;
    QTest::newRow("hebrew") << Script::Hebrew;
}

void tst_ScriptTables::charTable()
{
    QFETCH(Script, script);
    const CharTableTexts t = charTableTexts(script);

    QCOMPARE(t.source.size(), t.target.size());
    QSet<QChar> sources;
    QSet<QChar> targets;
    const QString forbidden = QStringLiteral(" <>&*\\\"'0123456789");
    for (qsizetype i = 0; i < t.source.size(); ++i) {
        const QChar s = t.source.at(i);
        QVERIFY2(s.unicode() >= 0x20 && s.unicode() < 0x100,
                 qPrintable(QString::number(s.unicode())));
        QVERIFY2(!forbidden.contains(s), qPrintable(QString(s)));
        QVERIFY(s.unicode() != 0xA0 && s.unicode() != 0xAD && s.unicode() != 0xB4);
        QCOMPARE(unicodeForStoredByte(script, uchar(s.unicode())), t.target.at(i));
        sources.insert(s);
        targets.insert(t.target.at(i));
    }
    // One byte per character both ways, or the display could not give the text back.
    QCOMPARE(sources.size(), t.source.size());
    QCOMPARE(targets.size(), t.target.size());

    const QStringList letters = t.letters.split(u' ');
    QCOMPARE(letters.size(), t.count);
    QCOMPARE(t.hints.split(u' ').size(), t.count);
    for (const QString &letter : letters) {
        QCOMPARE(letter.size(), 1);
        QVERIFY(sources.contains(letter.at(0)));
    }
    QCOMPARE(unicodeForStoredByte(script, uchar('5')), QChar());
}

void tst_ScriptTables::charTableSurvivesXml_data()
{
    charTable_data();
}

void tst_ScriptTables::charTableSurvivesXml()
{
    QFETCH(Script, script);
    const CharTableTexts t = charTableTexts(script);

    QDomDocument doc;
    QDomElement table = doc.createElement(QStringLiteral("CHARTABLE"));
    doc.appendChild(table);
    for (const QString &text : {t.letters, t.hints, t.source, t.target}) {
        QDomElement e = doc.createElement(QStringLiteral("t"));
        e.appendChild(doc.createTextNode(text));
        table.appendChild(e);
    }
    QDomDocument back;
    QVERIFY(back.setContent(doc.toString().toUtf8()));
    const QDomNodeList children = back.documentElement().childNodes();
    QCOMPARE(children.size(), 4);
    QCOMPARE(children.at(2).toElement().text(), t.source);
    QCOMPARE(children.at(3).toElement().text(), t.target);
}

QTEST_GUILESS_MAIN(tst_ScriptTables)
#include "tst_scripttables.moc"
