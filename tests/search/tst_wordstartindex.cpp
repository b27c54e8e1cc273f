#include "search/searchstr.h"
#include "search/wordstartindex.h"

#include <QTest>

#include <algorithm>

using namespace zep;

namespace {

const QByteArray Q = "\\\""; // the quoting escape pair

// Texts at every kind of boundary, in both cases, with tags and entities, past the bytes a
// place can name, and with bytes above ASCII.
QList<QByteArray> tricky()
{
    QList<QByteArray> t = {"and",
                           "And",
                           "AND he said",
                           "band",
                           "and-the",
                           "(and)",
                           "the land and",
                           "and.",
                           "andrew",
                           "an",
                           "a",
                           "",
                           "said\"and\"",
                           "x+and",
                           "x/and",
                           "x_and",
                           "x~and",
                           "x\xb7"
                           "and",
                           "line\nand",
                           "x\x14"
                           "and",
                           "x!and",
                           "x?and",
                           "and!",
                           "and?",
                           "and he said unto him",
                           "And he saith",
                           "and he sai",
                           "<i>and</i> he",
                           "an<b>d</b>",
                           "and<s>x",
                           "&nbsp;and",
                           "&amp;and",
                           "x</s>and",
                           "the&nbsp;and he",
                           "<i>And he said</i> unto",
                           "&abcdefand",
                           "&and;x",
                           "<b>x</b>and",
                           "<i>x</i> and<i>rew</i>",
                           "and &amp",
                           "\xe9t\xe9",
                           "\xc9T\xc9 x",
                           "sons of",
                           "son's",
                           "x\0and"};
    t.last() = QByteArray("x\0and", 5);
    t << "and " + QByteArray(270, 'x') + " andover"; // a word start past 255
    return t;
}

} // namespace

class TestWordStartIndex : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The index gives the texts the matcher matches: a plain word wholly from the index, the
    // texts with tags or entities through the matcher, any other pattern from candidates that
    // hold every match.
    void sameAsTheMatcher_data()
    {
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<bool>("answered"); // a plain word: no text of the index is tested
        auto row = [](const QByteArray &p, bool answered) {
            QTest::newRow(p.constData()) << p << answered;
        };
        row("and*", true);
        row("and", true);
        row("And*", true);
        row("AND", true);
        row("a*", true);
        row("a", true);
        row("an*", true);
        row("andrew*", true);
        row("and.*", true);
        row("and?", true);
        row("(and*", true);
        row("andover*", true);
        row("x*", true);
        row("\xe9t\xe9*", true);
        row("\xc9*", true);
        row("xxxxxxxxxxx*", true);
        row(Q + "and he said" + Q + "*", true);
        row(Q + "and he said" + Q, true);
        row(Q + "And he sai" + Q + "*", true);
        row("and he*", false);
        row("*and", false);
        row("a*d", false);
        row("a#d", false);
        row("#nd*", false);
        row("\\=and*", false);
        row("and\\=", false);
        row("<i>and*", false);
    }

    void sameAsTheMatcher()
    {
        QFETCH(QByteArray, pattern);
        QFETCH(bool, answered);
        const QList<QByteArray> texts = tricky();
        std::vector<QByteArrayView> views(texts.begin(), texts.end());
        WordStartIndex index;
        index.build(views);
        for (bool caseSens : {false, true}) {
            TSearchStr s;
            s.CaseSens = caseSens;
            s.Pattern = pattern;
            QCOMPARE(s.Compile(), TSearchStr::CompileResult::Ok);
            const TSQ &sq = s.slot(0);
            std::vector<qint32> expected;
            for (qint32 i = 0; i < qint32(views.size()); ++i)
                if (s.TestText(views[std::size_t(i)]))
                    expected.push_back(i);

            std::vector<qint32> found;
            QCOMPARE(index.matches(sq, found), answered);
            std::vector<qint32> marked;
            index.unindexedCandidates(sq, marked);
            if (answered) {
                const auto plain = qsizetype(found.size());
                for (qint32 i : marked)
                    if (s.TestText(views[std::size_t(i)]))
                        found.push_back(i);
                std::inplace_merge(found.begin(), found.begin() + plain, found.end());
                QCOMPARE(found, expected);
            }
            std::vector<qint32> candidates;
            if (index.candidates(sq, candidates))
                QVERIFY(std::includes(candidates.begin(), candidates.end(), expected.begin(),
                                      expected.end()));
        }
    }
};

QTEST_GUILESS_MAIN(TestWordStartIndex)
#include "tst_wordstartindex.moc"
