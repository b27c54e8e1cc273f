#include "textdb/colours.h"
#include "textdb/conversions.h"
#include "textdb/transliteration.h"

#include <QTest>

using namespace zep;

class tst_Conversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayForm_data();
    void displayForm();
    void searchForm_data();
    void searchForm();
    void reverseText_data();
    void reverseText();
    void reverseKeepsSurrogatePairs();
    void leadingNumber_data();
    void leadingNumber();
    void versionText_data();
    void versionText();
    void nameUtilities_data();
    void nameUtilities();
    void splitBracketName_data();
    void splitBracketName();
    void blendColour_data();
    void blendColour();
};

namespace {

enum Mode {
    GreekPlain,
    GreekTranslit,
    GreekModern,
    GreekTranslitModern,
    HebrewPlain,
    HebrewTranslit
};

ScriptOptions options(int mode)
{
    ScriptOptions o;
    o.hebrewMainText = mode == HebrewPlain || mode == HebrewTranslit;
    o.translit = mode == GreekTranslit || mode == GreekTranslitModern || mode == HebrewTranslit;
    o.ModernGreek = mode == GreekModern || mode == GreekTranslitModern;
    return o;
}

} // namespace

void tst_Conversions::displayForm_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("display");

    QTest::newRow("greek-plain-unchanged")
        << int(GreekPlain) << QByteArray("logos") << QByteArray("logos");
    QTest::newRow("translit-keeps-V")
        << int(GreekTranslit) << QByteArray("logoV") << QByteArray("logoV");
    QTest::newRow("translit-theta")
        << int(GreekTranslit) << QByteArray("qeoV") << QByteArray("theoV");
    // One pass: the 'h' produced for chi is not turned into 'E' again.
    QTest::newRow("translit-one-pass")
        << int(GreekTranslit) << QByteArray("yuch") << QByteArray("psuchE");
    QTest::newRow("translit-all-letters")
        << int(GreekTranslit) << QByteArray("cfhqwy") << QByteArray("chphEthOps");
    QTest::newRow("translit-case-matters")
        << int(GreekTranslit) << QByteArray("CFHQWY") << QByteArray("CFHQWY");
    QTest::newRow("translit-ignores-modern")
        << int(GreekTranslitModern) << QByteArray("logos") << QByteArray("logos");
    QTest::newRow("modern-final-sigma")
        << int(GreekModern) << QByteArray("logos") << QByteArray("logoV");
    QTest::newRow("modern-inner-sigma-stays")
        << int(GreekModern) << QByteArray("sos") << QByteArray("soV");
    QTest::newRow("modern-skips-tags")
        << int(GreekModern) << QByteArray("<b>logos</b>") << QByteArray("<b>logoV</b>");
    QTest::newRow("modern-one-letter") << int(GreekModern) << QByteArray("s") << QByteArray("s");
    QTest::newRow("modern-trailing-blank")
        << int(GreekModern) << QByteArray("logos ") << QByteArray("logos ");
    QTest::newRow("modern-not-sigma")
        << int(GreekModern) << QByteArray("logou") << QByteArray("logou");
    QTest::newRow("modern-only-tags")
        << int(GreekModern) << QByteArray("<b></b>") << QByteArray("<b></b>");
    QTest::newRow("modern-empty") << int(GreekModern) << QByteArray() << QByteArray();
    QTest::newRow("hebrew-finals") << int(HebrewTranslit) << QByteArray("KmN") << QByteArray("kmn");
    QTest::newRow("hebrew-plain-letters")
        << int(HebrewTranslit) << QByteArray("kmn") << QByteArray("kmn");
    QTest::newRow("hebrew-groups")
        << int(HebrewTranslit) << QByteArray("PpYyhwx") << QByteArray("phphtztzthshch");
    QTest::newRow("hebrew-tags-converted-too")
        << int(HebrewTranslit) << QByteArray("<h1>") << QByteArray("<th1>");
    QTest::newRow("hebrew-off-unchanged")
        << int(HebrewPlain) << QByteArray("wlvM") << QByteArray("wlvM");
}

void tst_Conversions::displayForm()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, display);

    QCOMPARE(ToDisplayForm(stored, options(mode)), display);
    QCOMPARE(ToDisplayForm(QString::fromLatin1(stored), options(mode)),
             QString::fromLatin1(display));
}

void tst_Conversions::searchForm_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("greek-plain-unchanged")
        << int(GreekPlain) << QByteArray("logoV") << QByteArray("logoV");
    QTest::newRow("modern-final-V")
        << int(GreekModern) << QByteArray("logoV") << QByteArray("logos");
    QTest::newRow("modern-single-V") << int(GreekModern) << QByteArray("V") << QByteArray("s");
    QTest::newRow("modern-tag-not-skipped")
        << int(GreekModern) << QByteArray("<b>logoV</b>") << QByteArray("<b>logoV</b>");
    QTest::newRow("translit-theos")
        << int(GreekTranslit) << QByteArray("theos") << QByteArray("qeos");
    QTest::newRow("translit-E") << int(GreekTranslit) << QByteArray("Ena") << QByteArray("hna");
    QTest::newRow("translit-lone-p") << int(GreekTranslit) << QByteArray("p") << QByteArray("p");
    QTest::newRow("translit-final-p") << int(GreekTranslit) << QByteArray("ep") << QByteArray("ep");
    QTest::newRow("translit-groups")
        << int(GreekTranslit) << QByteArray("phpschO") << QByteArray("fycw");
    // Groups are tried where the scan stands: "pt" is no group, so 'p' stays and "th" is theta.
    QTest::newRow("translit-left-to-right")
        << int(GreekTranslit) << QByteArray("ptheos") << QByteArray("pqeos");
    QTest::newRow("translit-ignores-modern")
        << int(GreekTranslitModern) << QByteArray("logoV") << QByteArray("logoV");
    QTest::newRow("hebrew-shalom")
        << int(HebrewTranslit) << QByteArray("shalom") << QByteArray("walom");
    QTest::newRow("hebrew-groups")
        << int(HebrewTranslit) << QByteArray("chphtzshth") << QByteArray("xpywh");
    QTest::newRow("hebrew-no-finals")
        << int(HebrewTranslit) << QByteArray("kmnph") << QByteArray("kmnp");
    QTest::newRow("hebrew-off-unchanged")
        << int(HebrewPlain) << QByteArray("shalom") << QByteArray("shalom");
    QTest::newRow("empty") << int(GreekModern) << QByteArray() << QByteArray();
}

void tst_Conversions::searchForm()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, stored);

    QCOMPARE(ToSearchForm(typed, options(mode)), stored);
}

void tst_Conversions::reverseText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("reversed");

    QTest::newRow("odd") << QByteArray("abc") << QByteArray("cba");
    QTest::newRow("even") << QByteArray("ab") << QByteArray("ba");
    QTest::newRow("one") << QByteArray("a") << QByteArray("a");
    QTest::newRow("number") << QByteArray("5485") << QByteArray("5485");
    QTest::newRow("leading-digit") << QByteArray("1abc") << QByteArray("1abc");
    QTest::newRow("trailing-digit") << QByteArray("abc1") << QByteArray("1cba");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_Conversions::reverseText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, reversed);

    QCOMPARE(ReverseText(text), reversed);
    QCOMPARE(ReverseText(QString::fromLatin1(text)), QString::fromLatin1(reversed));
}

void tst_Conversions::reverseKeepsSurrogatePairs()
{
    const QString hebrew = QStringLiteral("שָׁלוֹם");
    QString expected = hebrew;
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(ReverseText(hebrew), expected);

    const QString withPair = QStringLiteral("a\U0001D11Eb");
    QCOMPARE(ReverseText(withPair), QStringLiteral("b\U0001D11Ea"));
}

void tst_Conversions::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");

    QTest::newRow("digits") << "5485" << 5485;
    QTest::newRow("digits-then-text") << "12ab" << 12;
    QTest::newRow("blanks-skipped") << "  7 x" << 7;
    QTest::newRow("tab-not-skipped") << "\t7" << 0;
    QTest::newRow("no-digits") << "G12" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("too-large") << "99999999999" << 0;
}

void tst_Conversions::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);

    QCOMPARE(LeadingNumber(text), number);
    QCOMPARE(LeadingNumber(text.toLatin1()), number);
}

void tst_Conversions::versionText_data()
{
    QTest::addColumn<QList<int>>("version");
    QTest::addColumn<QString>("text");

    QTest::newRow("major-minor") << QList<int>{2, 1, 0, 0} << "2.1";
    QTest::newRow("release") << QList<int>{2, 1, 5, 0} << "2.1.5";
    QTest::newRow("build-without-release") << QList<int>{2, 1, 0, 7} << "2.1.0.7";
    QTest::newRow("all-four") << QList<int>{2, 1, 5, 7} << "2.1.5.7";
    QTest::newRow("negative-release-hidden") << QList<int>{1, 0, -1, 0} << "1.0";
}

void tst_Conversions::versionText()
{
    QFETCH(QList<int>, version);
    QFETCH(QString, text);

    QCOMPARE(VersionText(version[0], version[1], version[2], version[3]), text);
}

void tst_Conversions::nameUtilities_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    QTest::newRow("trim-both-ends") << "trim"
                                    << "  a b  "
                                    << "a b";
    QTest::newRow("trim-keeps-tabs") << "trim"
                                     << "\ta\t "
                                     << "\ta\t";
    QTest::newRow("trim-only-blanks") << "trim"
                                      << "   "
                                      << " ";
    QTest::newRow("trim-empty") << "trim"
                                << ""
                                << "";
    QTest::newRow("extension-added") << "ext"
                                     << "list"
                                     << "list.txt";
    QTest::newRow("extension-present") << "ext"
                                       << "a.b"
                                       << "a.b";
    QTest::newRow("extension-point-in-folder") << "ext"
                                               << "dir.x/list"
                                               << "dir.x/list";
    QTest::newRow("before-point") << "beforepoint"
                                  << "ABC.t"
                                  << "ABC";
    QTest::newRow("before-first-point") << "beforepoint"
                                        << "a.b.c"
                                        << "a";
    QTest::newRow("before-point-none") << "beforepoint"
                                       << "README"
                                       << "";
    QTest::newRow("separator-added") << "slash"
                                     << "/data/x"
                                     << "/data/x/";
    QTest::newRow("separator-present") << "slash"
                                       << "/data/x/"
                                       << "/data/x/";
    QTest::newRow("separator-empty") << "slash"
                                     << ""
                                     << "";
    QTest::newRow("inner") << "inner"
                           << "[abc]"
                           << "abc";
    QTest::newRow("inner-two") << "inner"
                               << "ab"
                               << "";
    QTest::newRow("inner-one") << "inner"
                               << "a"
                               << "";
    QTest::newRow("ampersands") << "amp"
                                << "&Default && more"
                                << "Default  more";
}

void tst_Conversions::nameUtilities()
{
    QFETCH(QString, function);
    QFETCH(QString, input);
    QFETCH(QString, output);

    QString result;
    if (function == u"trim")
        result = TrimBlanks(input);
    else if (function == u"ext")
        result = AddExtension(input, QStringLiteral("txt"));
    else if (function == u"beforepoint")
        result = NameBeforePoint(input);
    else if (function == u"slash")
        result = WithBackslash(input);
    else if (function == u"inner")
        result = InnerText(input);
    else
        result = RemoveAmpersands(input);
    QCOMPARE(result, output);
}

void tst_Conversions::splitBracketName_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("name");

    QTest::newRow("directory") << "[ABC.t]" << true << ""
                               << "ABC";
    QTest::newRow("with-prefix") << "x [KJV.t]" << true << "x "
                                 << "KJV";
    QTest::newRow("first-point") << "[A.b.t]" << true << ""
                                 << "A";
    QTest::newRow("point-before-bracket") << "a.[b]" << false << ""
                                          << "";
    QTest::newRow("no-bracket") << "ABC.t" << false << ""
                                << "";
}

void tst_Conversions::splitBracketName()
{
    QFETCH(QString, entry);
    QFETCH(bool, ok);
    QFETCH(QString, before);
    QFETCH(QString, name);

    QString gotBefore = QStringLiteral("stale");
    QString gotName = QStringLiteral("stale");
    QCOMPARE(SplitBracketName(entry, gotBefore, gotName), ok);
    QCOMPARE(gotBefore, before);
    QCOMPARE(gotName, name);
}

void tst_Conversions::blendColour_data()
{
    QTest::addColumn<Colour>("first");
    QTest::addColumn<Colour>("second");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<quint32>("blended");

    // 127.5 rounds to the even 128; red 1.5 rounds to 2, green 1, blue 0.5 to 0.
    QTest::newRow("white-black-half") << Colour(0xFFFFFF) << Colour(0) << 0.5 << quint32(0x808080);
    QTest::newRow("halves-to-even") << Colour(0) << Colour(0x010203) << 0.5 << quint32(0x000102);
    QTest::newRow("fraction-zero")
        << Colour(0x123456) << Colour(0xFFFFFF) << 0.0 << quint32(0x123456);
    QTest::newRow("fraction-one") << Colour(0x123456) << Colour(0xABCDEF) << 1.0
                                  << quint32(0xABCDEF);
    QTest::newRow("components-apart")
        << Colour(0x0000FF) << Colour(0xFF0000) << 0.25 << quint32(0x4000BF);
    QTest::newRow("toward-grey") << Colour(0xFFFFFF) << Colour(0x808080) << 0.4
                                 << quint32(0xCCCCCC);
    // Button face 0xF0F0F0 of the classic scheme, resolved before blending.
    QTest::newRow("system-colour") << Colour(0xFF00000F) << Colour(0) << 0.0 << quint32(0xF0F0F0);
    QTest::newRow("outside-range-clamped")
        << Colour(0x000080) << Colour(0x0000FF) << 2.0 << quint32(0x0000FF);
}

void tst_Conversions::blendColour()
{
    QFETCH(Colour, first);
    QFETCH(Colour, second);
    QFETCH(double, fraction);
    QFETCH(quint32, blended);

    QCOMPARE(BlendColour(first, second, fraction), blended);
}

QTEST_GUILESS_MAIN(tst_Conversions)
#include "tst_conversions.moc"
