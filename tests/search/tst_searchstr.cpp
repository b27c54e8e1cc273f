#include "search/searchstr.h"
#include "search/srchquery.h"

#include <QTest>

using namespace zep;

namespace {

bool matches(const QByteArray &pattern, const QByteArray &text, int logicMode = 0,
             bool caseSens = false)
{
    TSearchStr s;
    s.Slot = 3;
    s.CaseSens = caseSens;
    s.LogicMode = logicMode;
    s.Pattern = pattern;
    if (s.Compile() != TSearchStr::CompileResult::Ok)
        return false;
    s.Text = text;
    const bool result = s.Test();
    // The quick character check of the word-list search must never turn a match away.
    const quint64 need = s.slot(3).requiredMask;
    if (result && (TSearchStr::textMask(text) & need) != need)
        qWarning("character check refuses a match");
    return result && (TSearchStr::textMask(text) & need) == need;
}

const QByteArray Q = "\\\""; // the quoting escape pair

} // namespace

class TestSearchStr : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void match_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("logicMode");
        QTest::addColumn<bool>("caseSens");
        QTest::addColumn<bool>("expected");

        auto row = [](const char *name, const QByteArray &p, const QByteArray &t, bool e,
                      int mode = 0,
                      bool cs = false) { QTest::newRow(name) << p << t << mode << cs << e; };
        // Whole words at boundaries.
        row("son/son", "son", "son", true);
        row("son/the son", "son", "the son", true);
        row("son/son-of", "son", "son-of", true);
        row("son/(son)", "son", "(son)", true);
        row("son/son.", "son", "son.", true);
        row("son/son!", "son", "son!", true);
        row("son/person", "son", "person", false);
        row("son/sons", "son", "sons", false);
        row("son/second match", "son", "person son", true);
        // Open ends and inner stars.
        row("*son/person", "*son", "person", true);
        row("son*/sons", "son*", "sons", true);
        row("*/anything", "*", "son", false);
        row("**son/person", "**son", "person", true);
        row("s*n/son", "s*n", "son", true);
        row("s*n/seen", "s*n", "seen", true);
        row("s*n/so-on", "s*n", "so-on", false);
        row("s*n/sons", "s*n", "sons", false);
        row("s*n/sa-son", "s*n", "sa-son", true);
        // '#' is one letter.
        row("s#n/son", "s#n", "son", true);
        row("s#n/s-n", "s#n", "s-n", false);
        row("s#n/s n", "s#n", "s n", false);
        row("s#n/soon", "s#n", "soon", false);
        // Case.
        row("Son/SON", "Son", "SON", true);
        row("Son/son", "Son", "son", true);
        row("Son/son case", "Son", "son", false, 0, true);
        row("Son/Son case", "Son", "Son", true, 0, true);
        row("accent/\xe9", "\xe9t\xe9", "\xc9T\xc9", false);
        row("accent/same", "\xe9t\xe9", "\xe9t\xe9", true);
        // Anchors.
        row("=son/son of", "\\=son", "son of", true);
        row("=son/the son", "\\=son", "the son", false);
        row("son=/the son", "son\\=", "the son", true);
        row("son=/the son.", "son\\=", "the son.", true);
        row("son=/son of", "son\\=", "son of", false);
        row("=son=/son", "\\=son\\=", "son", true);
        row("=son=/son.", "\\=son\\=", "son.", true);
        row("=son=/son of", "\\=son\\=", "son of", false);
        row("=son=/the son", "\\=son\\=", "the son", false);
        // Quoting keeps the space inside one word.
        row("quoted/son of", Q + "son of" + Q, "son of", true);
        row("quoted/son-of", Q + "son of" + Q, "son-of", false);
        row("quoted/the son of man", Q + "son of" + Q, "the son of man", true);
        row("quoted anchored", "\\=" + Q + "son of" + Q, "son of", false);
        row("other escape dropped", "s\\xon", "son", true);
        // Markup and entities.
        row("tags skipped", "son", "<i>son</i>", true);
        row("tags inside", "son", "s<b>o</b>n", true);
        row("pattern with tags", "<i>son</i>", "the <i>son</i>", true);
        row("pattern with tags/plain", "<i>son</i>", "son", false);
        row("tag after pattern tag", "<i>son", "<i>son</i>", false); // "<" is no boundary
        row("superscript boundary", "son", "son<s>x", true);
        row("superscript start", "son", "x</s>son", true);
        row("other tag no boundary", "son", "son<b>x", false);
        row("nbsp is a space", "son", "the&nbsp;son", true);
        row("other entity", "son", "&amp;son", true);
        row("entity not separator", "\\=son", "&amp;son", true);
        row("nbsp anchored", "\\=son", "the&nbsp;son", false);
        // Several words and the logic modes.
        row("two words no order", "of son", "son of", true, 0);
        row("two words in order", "of son", "son of", false, 1);
        row("two words in order ok", "son of", "son of", true, 1);
        row("two words phrase", "son of", "son of", false, 2);
        row("one word phrase", "son", "the son", true, 2);
        row("missing second word", "son man", "son of", false, 0);
        row("star word among others", "son *", "son", false, 0);
    }

    void match()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, text);
        QFETCH(int, logicMode);
        QFETCH(bool, caseSens);
        QFETCH(bool, expected);
        QCOMPARE(matches(pattern, text, logicMode, caseSens), expected);
    }

    void compileFlagsAndForms()
    {
        TSearchStr s;
        s.Slot = 2;
        s.Pattern = "\\=*ab*c* d<e>f\\=";
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        const TSQ &sq = s.slot(2);
        QCOMPARE(sq.WordCount, 2);
        QCOMPARE(sq.WordFlags[0].Text, QByteArray("ab*c"));
        QVERIFY(sq.WordFlags[0].OpenStart);
        QVERIFY(sq.WordFlags[0].OpenEnd);
        QVERIFY(sq.WordFlags[0].AnchorStart);
        QVERIFY(!sq.WordFlags[0].AnchorEnd);
        QCOMPARE(sq.UpperForm[0], QByteArray("AB*C"));
        QCOMPARE(sq.LowerForm[0], QByteArray("ab*c"));
        QCOMPARE(sq.WordLength[0], 4);
        QCOMPARE(sq.LiteralCount[0], 3);
        QCOMPARE(sq.WordFlags[1].Text, QByteArray("d<e>f"));
        QVERIFY(sq.WordFlags[1].HasMarkup);
        QVERIFY(sq.WordFlags[1].AnchorEnd);
        QCOMPARE(sq.WordLength[1], 5);
        QCOMPARE(sq.LiteralCount[1], 3);

        // Runs of '*' are written back as one; an empty pattern keeps the slot.
        s.Pattern = "a***b";
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        QCOMPARE(s.Pattern, QByteArray("a*b"));
        s.Pattern.clear();
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        QCOMPARE(s.slot(2).WordFlags[0].Text, QByteArray("a*b"));
    }

    void limitsAreRefused()
    {
        TSearchStr s;
        QByteArray many;
        for (int i = 0; i < 51; ++i)
            many += "w ";
        s.Pattern = many;
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::TooManyWords);
        QCOMPARE(s.slot(0).WordCount, 0);
        s.Pattern = many.left(100); // 50 words
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        QCOMPARE(s.slot(0).WordCount, 50);
        s.Pattern = QByteArray(640, 'x');
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::WordTooLong);
        s.Pattern = QByteArray(639, 'x');
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        QVERIFY(!TSearchStr::errorText(TSearchStr::CompileResult::WordTooLong).isEmpty());
    }

    void recordsAndContext_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("spans"); // start, end, context start, context end per word

        QTest::newRow("open start")
            << QByteArray("*son") << QByteArray("the person") << QList<int>{8, 10, 5, 10};
        QTest::newRow("open end") << QByteArray("per*") << QByteArray("a persons.")
                                  << QList<int>{3, 5, 3, 9};
        QTest::newRow("closed") << QByteArray("son") << QByteArray("a son")
                                << QList<int>{3, 5, 3, 5};
        QTest::newRow("tags around")
            << QByteArray("*so*") << QByteArray("<i>person</i> x") << QList<int>{7, 8, 4, 9};
        QTest::newRow("two words")
            << QByteArray("of son") << QByteArray("son of") << QList<int>{5, 6, 5, 6, 1, 3, 1, 3};
    }

    void recordsAndContext()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, spans);
        TSearchStr s;
        s.Pattern = pattern;
        QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
        s.Text = text;
        QVERIFY(s.Test(true));
        const TwordMatch &m = s.matches();
        QCOMPARE(m.Count - m.First, int(spans.size() / 4));
        for (int i = 0; i < spans.size() / 4; ++i) {
            const TMatchRecord &r = m.Records[std::size_t(m.First + i)];
            QCOMPARE(r.WordIndex, i);
            QCOMPARE(QList<int>({r.Start, r.End, r.ContextStart, r.ContextEnd}),
                     spans.mid(i * 4, 4));
        }
    }

    void splitQueryLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("plain");
        QTest::newRow("group") << "a (b c) d" << QStringList{"a", "b c", "d"} << false;
        QTest::newRow("blanks and commas") << "  son,, of  " << QStringList{"son", "of"} << false;
        QTest::newRow("plain") << "son of man" << QStringList{"son", "of", "man"} << true;
        QTest::newRow("tags dropped") << "son <i>of</i>" << QStringList{"son", "of"} << false;
    }

    void splitQueryLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        QFETCH(bool, plain);
        tSrchQuery q;
        q.Interlinear = false;
        q.Words.QueryText = line;
        QVERIFY(SplitQueryLine(q));
        QCOMPARE(int(q.Words.CellCount), int(cells.size()));
        for (int c = 1; c <= cells.size(); ++c)
            QCOMPARE(QString::fromLatin1(q.Words.word(c, 0).Pattern), cells[c - 1]);
        QVERIFY(q.Words.word(int(cells.size()) + 1, 0).Pattern.isEmpty());
        QCOMPARE(q.PlainWords, plain);
    }

    void queryLimits()
    {
        tSrchQuery q;
        QString error;
        q.Words.QueryText = QStringLiteral("a b c d e f g h i j k");
        QVERIFY(!SplitQueryLine(q, &error));
        QVERIFY(!error.isEmpty());
        q.Words.QueryText = QString(256, QLatin1Char('x'));
        error.clear();
        QVERIFY(!SplitQueryLine(q, &error));
        QVERIFY(!error.isEmpty());
        q.Words.QueryText = QString(255, QLatin1Char('x'));
        QVERIFY(SplitQueryLine(q));
        QCOMPARE(q.Words.CellCount, quint8(1));
    }

    void interlinearCells()
    {
        // Column 3 is empty: it ends the cells although column 4 has text.
        const QList<QStringList> grid = {{"son", "", "5207"}, {"", "of,"}, {"", ""}, {"man"}};
        QList<QueryRowForm> rows(3);
        rows[2].reverse = true; // a right-to-left row: numbers are not reversed
        rows[1].encode = [](const QString &t) { return t.toUpper().toLatin1(); };
        TSrchWords w;
        QVERIFY(FillInterlinearCells(w, grid, rows));
        QCOMPARE(int(w.CellCount), 2);
        QCOMPARE(w.word(1, 0).Pattern, QByteArray("son"));
        QCOMPARE(w.word(1, 2).Pattern, QByteArray("5207"));
        QCOMPARE(w.word(2, 1).Pattern, QByteArray("OF"));
        QVERIFY(w.word(2, 0).Pattern.isEmpty());

        const QList<QStringList> rtl = {{"", "", "abc<x>"}};
        QVERIFY(FillInterlinearCells(w, rtl, rows));
        QCOMPARE(w.word(1, 2).Pattern, QByteArray(">x<cba"));
        QVERIFY(w.word(1, 2).HasMarkup);
        QVERIFY(w.word(1, 0).Pattern.isEmpty());

        QList<QStringList> eleven(11, QStringList{"x"});
        QString error;
        QVERIFY(!FillInterlinearCells(w, eleven, rows, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSearchStr)
#include "tst_searchstr.moc"
