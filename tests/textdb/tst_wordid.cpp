#include "core/messages.h"
#include "support/fixturebuilder.h"
#include "textdb/intlin.h"
#include "textdb/wordid.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");

WordListFixture mainList()
{
    WordListFixture m;
    m.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}, {"kai"}});
    m.id = kMain;
    m.lng = QStringLiteral("greek");
    return m;
}

struct Loaded
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;

    explicit Loaded(const StreamBuilder &stream)
    {
        lin.InterlinearDir = fx.interlinearDir();
        lin.setMainText(kMain);
        lin.Wl.count = 1;
        if (fx.writeMainText(kMain, stream, mainList(), {}) && lin.ReadGroundStream())
            lin.LoadAtStartUp(sink);
    }
};

// JHN 1:1 ho logos [variant 1: en] arche; 1:2a kai ho; JHN 2:1 logos.
StreamBuilder source()
{
    StreamBuilder s;
    s.book("JHN", "John", "Joh").chapter(1).verse(1).words({0, 1}).variant(1).word(2).words({3});
    s.verse(2, 'a').words({4, 0});
    s.chapter(2).verse(1).words({1});
    return s;
}

} // namespace

class TestWordId : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textForm()
    {
        const WordId id{QStringLiteral("JHN"), 1, 2, 'a', 3, QStringLiteral("λόγος")};
        QCOMPARE(id.toString(), QStringLiteral("JHN.1.2a.3:λόγος"));
        QCOMPARE(WordId::parse(id.toString()), std::optional<WordId>(id));
        // A form may hold the separators.
        QCOMPARE(WordId::parse(QStringLiteral("MAT.5.3.1:a.b:c"))->form, QStringLiteral("a.b:c"));
        for (const char *bad : {"", "JHN.1.1:x", "JHN.x.1.1:x", "JHN.1.1.0:x", "JHN 1.1.1:x"})
            QVERIFY2(!WordId::parse(QString::fromUtf8(bad)), bad);
    }

    // Every word gets its own id and the id leads back to it; hidden variants count, markers
    // and control codes have none.
    void everyWordRoundTrips()
    {
        Loaded t(source());
        QVERIFY(t.sink.messages.isEmpty());
        t.lin.Switches.variantBool[0] = false;
        const WordIds ids(t.lin);
        QStringList all;
        for (qint32 p = 0; p <= t.lin.Gs.lastPosition(); ++p) {
            const std::optional<WordId> id = ids.idAt(p);
            QCOMPARE(bool(id), isWordCode(t.lin.Gs.at(p)));
            if (!id)
                continue;
            all << id->toString();
            const WordPlace back = ids.place(*WordId::parse(id->toString()));
            QCOMPARE(back.problem, QString());
            QCOMPARE(back.position, p);
        }
        QCOMPARE(all,
                 QStringList({"JHN.1.1.1:ho", "JHN.1.1.2:logos", "JHN.1.1.3:en", "JHN.1.1.4:arche",
                              "JHN.1.2a.1:kai", "JHN.1.2a.2:ho", "JHN.2.1.1:logos"}));
    }

    // A corrected source: a word added in 1:1 moves every later position, yet the ids of the
    // other verses still find their words; what cannot be placed says why.
    void correctedSource()
    {
        StreamBuilder s;
        s.book("JHN", "John", "Joh").chapter(1).verse(1).words({0, 4, 1, 2, 3});
        s.verse(2, 'a').words({4, 0});
        s.chapter(2).verse(1).words({1});
        Loaded t(s);
        const WordIds ids(t.lin);
        const auto placed = [&](const char *text) {
            return ids.place(*WordId::parse(QString::fromUtf8(text)));
        };
        QCOMPARE(t.lin.Gs.at(placed("JHN.1.2a.2:ho").position), quint16(0));
        QCOMPARE(placed("JHN.2.1.1:logos").position, s.position() - 1);

        const QList<std::pair<const char *, QString>> problems = {
            {"JHN.1.1.2:logos", "word 2 of JHN 1:1 is kai, not logos"},
            {"JHN.1.2a.3:ho", "JHN 1:2a has 2 words, not 3"},
            {"JHN.1.2.1:kai", "the text has no verse JHN 1:2"},
            {"JHN.3.1.1:ho", "JHN has no chapter 3"},
            {"ACT.1.1.1:ho", "the text has no book ACT"},
        };
        for (const auto &[id, why] : problems) {
            const WordPlace p = placed(id);
            QCOMPARE(p.position, -1);
            QCOMPARE(p.problem, why);
        }
    }
};

QTEST_GUILESS_MAIN(TestWordId)
#include "tst_wordid.moc"
