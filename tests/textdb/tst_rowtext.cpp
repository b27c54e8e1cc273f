#include "textdb/rowtext.h"

#include "textdb/scripttables.h"
#include "textdb/wordlist.h"

#include <QTest>

using namespace zep;

namespace {

// The character map a word list written in `script` carries.
TCharMapList scriptMap(Script script)
{
    TCharMapList map;
    const CharTableTexts t = charTableTexts(script);
    for (qsizetype i = 0; i < t.source.size(); ++i)
        map[t.source.at(i).unicode()].draw = t.target.at(i).unicode();
    return map;
}

QString nfd(const QString &s)
{
    return s.normalized(QString::NormalizationForm_D);
}

} // namespace

class tst_RowText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedMatchesStored_data();
    void typedMatchesStored();
    void folding_data();
    void folding();
    void shownIsNfc();
    void normalisesOlderTexts();
    void unmappedCharacters();
    void plainRows();
};

// The stored form a word list holds for `word` (what the data builder writes) equals what
// the user gets by typing the word as the screen shows it, in any normal form.
void tst_RowText::typedMatchesStored_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("storedWord");
    QTest::addColumn<QString>("typed");

    QTest::newRow("greek-nfc") << Script::Greek << QStringLiteral("λόγος")
                               << QStringLiteral("λόγος");
    QTest::newRow("greek-nfd") << Script::Greek << QStringLiteral("ἀγάπη")
                               << nfd(QStringLiteral("ἀγάπη"));
    QTest::newRow("greek-breathing-and-accent")
        << Script::Greek << QStringLiteral("Ἰησοῦ") << QStringLiteral("Ἰησοῦ");
    QTest::newRow("hebrew-reading-order")
        << Script::Hebrew << QStringLiteral("אֱלֹהִים") << QStringLiteral("אֱלֹהִים");
    // Dagesh before the vowel (the order of many sources) and after it (canonical) are one
    // text once stored.
    QTest::newRow("hebrew-mark-order")
        << Script::Hebrew << QStringLiteral("בְּ").normalized(QString::NormalizationForm_C)
        << QString(QChar(0x05D1)) + QChar(0x05BC) + QChar(0x05B0);
    QTest::newRow("hebrew-presentation-form")
        << Script::Hebrew << QStringLiteral("שָׁ").normalized(QString::NormalizationForm_C)
        << QString(QChar(0xFB2A)) + QChar(0x05B8);
}

void tst_RowText::typedMatchesStored()
{
    QFETCH(Script, script);
    QFETCH(QString, storedWord);
    QFETCH(QString, typed);
    const RowTextForm form(scriptMap(script), {});
    const QByteArray stored =
        storedFromUnicode(script, storedWord.normalized(QString::NormalizationForm_C)).stored;
    const RowTextForm::Conversion c = form.convert(typed);
    QVERIFY(c.ok());
    QCOMPARE(form.normalised(c.stored), form.normalised(stored));
    QCOMPARE(form.pattern(typed), form.compared(form.normalised(stored)));
}

void tst_RowText::folding_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<bool>("fold");
    QTest::addColumn<QString>("storedWord");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("same");

    const QString agape = QStringLiteral("ἀγάπη");
    QTest::newRow("sigma-final-typed")
        << Script::Greek << false << QStringLiteral("λογοσ") << QStringLiteral("λογος") << true;
    QTest::newRow("sigma-stored-final")
        << Script::Greek << false << QStringLiteral("λόγος") << QStringLiteral("λόγοσ") << true;
    QTest::newRow("accents-off-differ")
        << Script::Greek << false << agape << QStringLiteral("αγάπη") << false;
    QTest::newRow("accents-on-no-breathing")
        << Script::Greek << true << agape << QStringLiteral("αγάπη") << true;
    QTest::newRow("accents-on-no-accent")
        << Script::Greek << true << agape << QStringLiteral("ἀγαπη") << true;
    QTest::newRow("accents-on-bare")
        << Script::Greek << true << agape << QStringLiteral("αγαπη") << true;
    QTest::newRow("accents-on-other-letters")
        << Script::Greek << true << agape << QStringLiteral("αγαπα") << false;
    QTest::newRow("points-off-differ")
        << Script::Hebrew << false << QStringLiteral("אֱלֹהִים") << QStringLiteral("אלהים") << false;
    QTest::newRow("points-on") << Script::Hebrew << true << QStringLiteral("אֱלֹהִים")
                               << QStringLiteral("אלהים") << true;
    QTest::newRow("points-on-cantillation")
        << Script::Hebrew << true << QStringLiteral("אֱלֹהִ֑ים") << QStringLiteral("אלהים") << true;
    QTest::newRow("points-on-final-form-kept")
        << Script::Hebrew << true << QStringLiteral("אלהים") << QStringLiteral("אלהימ") << false;
}

void tst_RowText::folding()
{
    QFETCH(Script, script);
    QFETCH(bool, fold);
    QFETCH(QString, storedWord);
    QFETCH(QString, typed);
    QFETCH(bool, same);
    TextFolding folding;
    folding.ignoreAccents = fold;
    folding.ignorePoints = fold;
    const RowTextForm form(scriptMap(script), folding);
    const QByteArray stored = storedFromUnicode(script, storedWord).stored;
    QCOMPARE(form.pattern(typed) == form.compared(stored), same);
}

void tst_RowText::shownIsNfc()
{
    const RowTextForm greek(scriptMap(Script::Greek), {});
    const QString word = QStringLiteral("ἀγάπη");
    const QString shown = greek.shown(storedFromUnicode(Script::Greek, nfd(word)).stored);
    QCOMPARE(shown, word);
    QCOMPARE(shown, shown.normalized(QString::NormalizationForm_C));
    // Tags stay ASCII although their letters are Greek letters of the row.
    QCOMPARE(greek.shown(QByteArray("<b>logoV</b>")), QStringLiteral("<b>λογος</b>"));
    const RowTextForm hebrew(scriptMap(Script::Hebrew), {});
    const QString elohim = QStringLiteral("אֱלֹהִים");
    QCOMPARE(hebrew.shown(hebrew.stored(elohim)), elohim.normalized(QString::NormalizationForm_C));
}

void tst_RowText::normalisesOlderTexts()
{
    const RowTextForm hebrew(scriptMap(Script::Hebrew), {});
    // bet, dagesh, sheva as an older file may hold it: the canonical order puts sheva first.
    const QByteArray older("b\xA1\xB0");
    QCOMPARE(hebrew.normalised(older), QByteArray("b\xB0\xA1"));
    QCOMPARE(hebrew.normalised(QByteArray("bra")), QByteArray("bra"));
    // A row that has a code for a composed character stores the composed one.
    TCharMapList own;
    own[0x80].draw = 0x0113; // ē
    own[0x81].draw = 0x0304; // combining macron
    const RowTextForm translit(own, {});
    QCOMPARE(translit.normalised(QByteArray("le\x81gein")), QByteArray("l\x80gein"));
    QCOMPARE(translit.stored(nfd(QStringLiteral("lēgein"))), QByteArray("l\x80gein"));
}

void tst_RowText::unmappedCharacters()
{
    const RowTextForm greek(scriptMap(Script::Greek), {});
    const RowTextForm::Conversion c = greek.convert(QStringLiteral("λό\u05D0γ"));
    QCOMPARE(c.unmapped, QStringLiteral("\u05D0"));
    QCOMPARE(c.stored, QByteArray("lo\xA2?g"));
    // Wildcards, escapes and blanks pass unchanged.
    QCOMPARE(greek.pattern(QStringLiteral("*γος \\=λ#γ")), QByteArray("*gos \\=l#g"));
    // Stored letters typed directly stay themselves.
    QCOMPARE(greek.stored(QStringLiteral("logos")), QByteArray("logos"));
}

void tst_RowText::plainRows()
{
    const RowTextForm plain;
    QCOMPARE(plain.script(), RowScript::Other);
    QVERIFY(!plain.folds());
    QCOMPARE(plain.pattern(QStringLiteral("Verily G26")), QByteArray("Verily G26"));
    QCOMPARE(plain.shown(QByteArray("caf\xE9")), QStringLiteral("café"));
    QCOMPARE(plain.stored(nfd(QStringLiteral("café"))), QByteArray("caf\xE9"));
    QCOMPARE(RowTextForm(scriptMap(Script::Greek), {}).script(), RowScript::Greek);
    QCOMPARE(RowTextForm(scriptMap(Script::Hebrew), {}).script(), RowScript::Hebrew);
}

QTEST_APPLESS_MAIN(tst_RowText)
#include "tst_rowtext.moc"
