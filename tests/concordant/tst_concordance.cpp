#include "../search/searchfixture.h"

#include "concordant/concordance.h"
#include "concordant/cvfindreplace.h"
#include "textdb/rowtext.h"
#include "textdb/scripttables.h"
#include "textdb/sublinearedit.h"
#include "textdb/wordlist.h"

#include <QFile>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

namespace {

// The fixture with the view's rows over main text and English columns.
struct View
{
    Fixture f;
    ConcordantData cv{f.lin};

    explicit View(QList<int> rows = {Greek, English})
    {
        for (int i = 0; i < rows.size(); ++i)
            cv.setColumn(i + 1, rows[i]);
        cv.packColumns();
        cv.SortColumn = 1;
    }

    // Word-list search of cell 1 into SearchLists, then the collection and the grids.
    bool fromText(int row, const QByteArray &text, bool all)
    {
        f.query.Words.clear();
        f.cell(1, row, text);
        f.query.AllRenderings = all;
        f.engine.ResultTarget = 1;
        if (!f.engine.WordListSearch(1))
            return false;
        cv.AllRenderings = all;
        return cv.Collect(f.engine.SearchLists.Lists[0]) && fill();
    }

    bool fill()
    {
        cv.FillGrid();
        cv.Sort();
        cv.Format();
        return true;
    }

    // The display rows as "count|col1|col2", separators as "--".
    QStringList shown() const
    {
        QStringList out;
        for (const TCVRow &r : cv.displayRows()) {
            if (r.isSeparator()) {
                out << QStringLiteral("--");
                continue;
            }
            QStringList cells;
            for (int c = 0; c < r.cells.size(); ++c)
                cells << (c == 0 ? QString::number(r.cells[c].inf->count)
                                 : QString::fromLatin1(r.cells[c].text));
            out << cells.join(u'|');
        }
        return out;
    }
};

} // namespace

class TestConcordance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneRenderingOrAll()
    {
        View v;
        QVERIFY(v.f.loaded);
        // The English pattern keeps its alternative: only "son" occurrences.
        QVERIFY(v.fromText(English, "son", false));
        QCOMPARE(v.shown(), QStringList{"6|huios|son"});
        QCOMPARE(v.cv.hits(), 6);
        QCOMPARE(v.cv.positionMap().count(), 6);
        QVERIFY(v.cv.positionMap().test(v.f.at.son.first()));

        // Every rendering: two rows of one group when sorted by the main text, most frequent
        // first.
        QVERIFY(v.fromText(English, "son", true));
        QCOMPARE(v.shown(), (QStringList{"6|huios|son", "1|huios|child"}));
        QCOMPARE(v.cv.groups(), 1);
        QCOMPARE(v.cv.hits(), 7);
        QCOMPARE(v.cv.dataRows()[1].cells[2].inf->alt, 2);
        QCOMPARE(v.cv.dataRows()[1].cells[0].inf->firstPos, v.f.at.child);
        QCOMPARE(v.cv.dataRows()[0].cells[0].text, QByteArray("<c1><ms>   6</ms></c1>"));
        // The main-text column shows the display form.
        v.cv.MainTextForm = [](const QByteArray &t) { return t.toUpper(); };
        v.cv.FillGrid();
        QCOMPARE(v.cv.dataRows()[0].cells[1].text, QByteArray("HUIOS"));
        v.cv.MainTextForm = nullptr;

        // Sorted by the English column the two renderings are two groups.
        v.cv.SortColumn = 2;
        v.fill();
        QCOMPARE(v.shown(), (QStringList{"1|huios|child", "--", "6|huios|son"}));
        QCOMPARE(v.cv.groups(), 2);
        QCOMPARE(v.cv.CountDiffering(1, 2), 2);
    }

    void blankingAndGroupsFollowTheSortColumn()
    {
        View v({Greek, Strong, English});
        QVERIFY(v.fromText(Greek, "*o*", true)); // huios, tou, anthropou, ho, theou
        v.cv.AutoBlanking = true;
        v.cv.SortColumn = 2; // Strong: tou and ho share G3588
        v.fill();
        QStringList strongs;
        int separators = 0;
        for (const TCVRow &r : v.cv.displayRows()) {
            separators += r.isSeparator();
            if (!r.isSeparator())
                strongs << QString::fromLatin1(r.cells[2].text);
        }
        // G3588 (tou, ho) and G5207 (son, child) show once each; their second rows stay in
        // their groups although their cells are blank.
        QCOMPARE(strongs.count("G3588"), 1);
        QCOMPARE(strongs.count("G5207"), 1);
        QCOMPARE(strongs.count(QString()), 2);
        QCOMPARE(v.cv.groups(), 4);
        QCOMPARE(separators, 3);
    }

    void onlyNonEditedFields()
    {
        View v;
        v.f.lin.Selectors[English].set(v.f.at.son[2], kNonEntry);
        v.cv.OnlyNonEdited = true;
        QVERIFY(v.fromText(Greek, "huios", true));
        QCOMPARE(v.cv.items().size(), 1);
        QCOMPARE(v.cv.items()[0].FirstPos, v.f.at.son[2]);
        QCOMPARE(v.cv.dataRows()[0].cells[2].inf->alt, 255);
        // A non-entry shows the form's own rendering.
        QCOMPARE(v.cv.dataRows()[0].cells[2].text, QByteArray("son"));
    }

    void fromPositionsAndStop()
    {
        View v;
        v.cv.positionMap().reserve(v.f.lin.Gs.size() + 1);
        v.cv.positionMap().clearAll();
        for (qint32 p : v.f.at.of)
            v.cv.positionMap().set(p);
        v.cv.positionMap().set(v.f.at.child);
        QVERIFY(v.cv.CollectPositions());
        v.fill();
        QCOMPARE(v.cv.hits(), qint32(v.f.at.of.size()) + 1);
        QCOMPARE(v.cv.items().size(), 2);

        int polls = 0;
        v.cv.Poll = [&] { return ++polls == 3; };
        QVERIFY(!v.cv.CollectPositions());
        QCOMPARE(polls, 3);
    }

    void currentWordMark()
    {
        View v({Greek, English, Strong});
        v.cv.CurrentWord.set = true;
        v.cv.CurrentWord.code = Huios;
        v.cv.CurrentWord.selectors[English] = 2;
        QVERIFY(v.fromText(Greek, "huios", true));
        int marked = 0;
        for (const TCVRow &r : v.cv.dataRows())
            if (r.cells[0].inf->current) {
                ++marked;
                QCOMPARE(r.cells[2].text, QByteArray("child"));
            }
        QCOMPARE(marked, 1);
        QCOMPARE(v.cv.currentStrongText(), QByteArray("G5207"));
    }

    void columns()
    {
        View v({Greek, English, Strong});
        v.cv.SortColumn = 3;
        v.cv.removeColumn(2);
        QCOMPARE(v.cv.columnRows(), (QList<int>{Greek, Strong}));
        QCOMPARE(v.cv.SortColumn, 2);
        v.cv.insertColumn(1);
        QCOMPARE(v.cv.columnRows(), (QList<int>{Greek, Greek, Strong}));
        QCOMPARE(v.cv.SortColumn, 3);
        QCOMPARE(v.cv.headerTexts(), (QStringList{"", "TST", "TST", "strong"}));

        // Saved captions come back; none that names a loaded row gives the defaults.
        std::array<QString, kCVSlots> caps;
        caps[1] = "strong";
        caps[2] = "TL_KJV";
        v.cv.columnsFromCaptions(caps);
        QCOMPARE(v.cv.columnRows(), (QList<int>{Strong, English}));
        caps[1] = "gone";
        caps[2].clear();
        v.cv.columnsFromCaptions(caps);
        QCOMPARE(v.cv.columnRows(), QList<int>{Greek});
    }

    void sortOrder()
    {
        const TCVCell empty, a{"<b>apple</b>", {}}, b{"Banana", {}};
        QVERIFY(ConcordantData::lessCells(a, b, false)); // tags ignored, case folded
        QVERIFY(ConcordantData::lessCells(b, empty, false));
        QVERIFY(!ConcordantData::lessCells(empty, b, false));
        QVERIFY(ConcordantData::lessCells({ConcordantData::countText(12), {}},
                                          {ConcordantData::countText(3), {}}, true));
    }

    void strongStepper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("ot");
        QTest::addColumn<QString>("expected"); // empty: no number
        QTest::newRow("down-from-zero") << "H0" << -1 << true << "H0";
        QTest::newRow("up-from-top") << "G9999" << 1 << false << "G9999";
        QTest::newRow("up") << "G12" << 1 << false << "G13";
        QTest::newRow("enter-inside-text") << " x H5y" << 0 << true << "H5";
        QTest::newRow("letter-follows-text") << "H12" << -1 << false << "G11";
        QTest::newRow("digits-only") << "5207" << 1 << false << "";
        QTest::newRow("letter-only") << "G" << 1 << false << "";
    }
    void strongStepper()
    {
        QFETCH(QString, text);
        QFETCH(int, delta);
        QFETCH(bool, ot);
        QFETCH(QString, expected);
        QCOMPARE(stepStrongNumber(text, delta, ot).value_or(QString()), expected);
    }

    void autoWidth()
    {
        QList<TCVRow> rows(3);
        rows[0].cells = {{"", {}}, {"ab", {}}};
        rows[1].cells = {{"", {}}, {"x", {}}}; // not longer: not measured
        rows[2].cells = {{"", {}}, {"abcdef", {}}};
        auto measure = [](const TCVCell &c) { return int(c.text.size()) * 10; };
        // Measured 26 and 66: the maximum 66, the mean 46.
        QCOMPARE(autoColumnWidth(rows, 1, true, false, 1.0, measure), 25 + 66);
        QCOMPARE(autoColumnWidth(rows, 1, true, true, 1.0, measure), 13 + (46 + 66) / 2);
        // Capped at 250 x zoom; the header's 40 x zoom is the least.
        auto wide = [](const TCVCell &) { return 1000; };
        QCOMPARE(autoColumnWidth(rows, 1, true, false, 2.0, wide), 50 + 500);
        QCOMPARE(autoColumnWidth({}, 1, true, false, 1.0, measure), 25 + 40);
    }

    void exportHtml()
    {
        View v;
        QVERIFY(v.fromText(English, "son", true));
        QCOMPARE(v.cv.proposedExportName(), QString("CVhuios.html"));
        // With its character map switched on the main text goes out as drawn.
        v.f.lin.Wl.slot(0).remap = 1;
        const QString path = v.f.dir.filePath("out.html");
        QVERIFY(v.cv.ExportHtml(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains("<tr><th></th><th>TST</th><th>TL_KJV</th></tr>"));
        QVERIFY(html.contains("<tr><td>6</td><td>\u0397\u03a5ios</td><td>son</td></tr>"));
        QVERIFY(!html.contains("<c1>"));
        // A directory in the way: reported, nothing written.
        QString error;
        QVERIFY(!v.cv.ExportHtml(v.f.dir.path(), &error));
        QVERIFY(!error.isEmpty());
    }

    void finder_data()
    {
        QTest::addColumn<QByteArray>("find");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QByteArray>("display"); // empty: no match
        QTest::addColumn<QByteArray>("newText");
        QTest::newRow("preview") << QByteArray("son") << QByteArray("the son of") << true
                                 << QByteArray("the <hl>son</hl> of") << QByteArray("the child of");
        QTest::newRow("replace-shows-new")
            << QByteArray("son") << QByteArray("the son of") << false
            << QByteArray("the <hl>child</hl> of") << QByteArray("the child of");
        QTest::newRow("every-match")
            << QByteArray("son") << QByteArray("son and son") << false
            << QByteArray("<hl>child</hl> and <hl>child</hl>") << QByteArray("child and child");
        QTest::newRow("two-words-never") << QByteArray("the son") << QByteArray("the son of")
                                         << true << QByteArray() << QByteArray();
        QTest::newRow("no-match") << QByteArray("man") << QByteArray("the son of") << true
                                  << QByteArray() << QByteArray();
    }
    void finder()
    {
        QFETCH(QByteArray, find);
        QFETCH(QByteArray, text);
        QFETCH(bool, preview);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, newText);
        CVFinder finder;
        QVERIFY(finder.compile(English, find, true));
        const CVMatch m = finder.match(text, "child", false, preview);
        QCOMPARE(m.matched, !display.isEmpty());
        QCOMPARE(m.display, display);
        QCOMPARE(m.newText, newText);
        QVERIFY(!finder.compile(English, "  ", true));
    }

    // A word typed as the screen shows it, in any normal form, finds the stored word of a
    // Greek or Hebrew row and marks it where it stands.
    void finderOfTypedText_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("finalForm"); // the row stores a final sigma of its own
        QTest::addColumn<QString>("storedWord");
        QTest::addColumn<QString>("typed");
        const QString logos = QStringLiteral("λόγος");
        const QString elohim = QStringLiteral("אֱלֹהִים");
        const auto nfd = [](const QString &w) {
            return w.normalized(QString::NormalizationForm_D);
        };
        QTest::newRow("greek-nfc") << Script::Greek << true << nfd(logos) << logos;
        QTest::newRow("greek-nfd") << Script::Greek << true << logos << nfd(logos);
        QTest::newRow("final-sigma-typed-sigma-stored")
            << Script::Greek << false << QStringLiteral("λογοσ") << QStringLiteral("λογος");
        QTest::newRow("final-sigma-typed-in-a-text-stored-without-it")
            << Script::Greek << true << QStringLiteral("λογοσ") << QStringLiteral("λογος");
        QTest::newRow("sigma-typed-final-sigma-stored")
            << Script::Greek << true << QStringLiteral("λογος") << QStringLiteral("λογοσ");
        QTest::newRow("hebrew-reading-order") << Script::Hebrew << true << elohim << elohim;
        QTest::newRow("hebrew-nfd") << Script::Hebrew << true << elohim << nfd(elohim);
    }
    void finderOfTypedText()
    {
        QFETCH(Script, script);
        QFETCH(bool, finalForm);
        QFETCH(QString, storedWord);
        QFETCH(QString, typed);
        TCharMapList map;
        const CharTableTexts t = charTableTexts(script);
        for (qsizetype i = 0; i < t.source.size(); ++i)
            if (finalForm || t.target.at(i) != QChar(0x03C2))
                map[t.source.at(i).unicode()].draw = t.target.at(i).unicode();
        const RowTextForm form(map, {});
        const QByteArray word = form.stored(storedWord);
        QVERIFY(!word.contains('?'));
        const QByteArray text = "x " + word + " y";
        CVFinder finder;
        finder.setTextForm(form);
        QVERIFY(finder.compile(English, form.stored(typed), false));
        const CVMatch m = finder.match(text, "z", true, true);
        QVERIFY(m.matched);
        QCOMPARE(m.display, "x <hl>" + word + "</hl> y");
        QCOMPARE(m.newText, QByteArray("x z y"));
    }

    void editRequests()
    {
        View v;
        SublinearEditor editor(v.f.lin, v.f.sink);
        QVERIFY(v.fromText(Greek, "huios", true));
        CVEditRequest req;
        req.EntryId = Huios;
        req.rows = {Greek, English};
        req.ordinals = {0, 0};
        req.sublinear = English;
        req.text = "the child";
        QCOMPARE(applyEditRequest(v.f.lin, editor, req), 6);
        QVERIFY(v.cv.CollectPositions());
        v.fill();
        QCOMPARE(v.shown(), (QStringList{"6|huios|the child", "1|huios|child"}));

        // Gray: every occurrence of the row becomes a non-entry; white gives them 0 again.
        req.ordinals = {0, 2};
        req.markMode = 2;
        QCOMPARE(applyEditRequest(v.f.lin, editor, req), 1);
        QCOMPARE(v.f.lin.Selectors[English].at(v.f.at.child), kNonEntry);
        req.ordinals = {0, kNonEntry};
        req.markMode = 1;
        QCOMPARE(applyEditRequest(v.f.lin, editor, req), 1);
        QCOMPARE(v.f.lin.Selectors[English].at(v.f.at.child), quint8(0));
        QVERIFY(editor.allSaved());

        // The stored files hold the change.
        TintLin again;
        again.InterlinearDir = v.f.lin.InterlinearDir;
        again.setMainText(kMain);
        again.Wl.count = 3;
        again.Wl.slot(1).fileName = v.f.lin.Wl.slot(1).fileName;
        again.Wl.slot(2).fileName = v.f.lin.Wl.slot(2).fileName;
        QVERIFY(again.ReadGroundStream() && again.LoadAtStartUp(v.f.sink));
        QCOMPARE(again.CellText(English, v.f.at.son.first()), QByteArray("the child"));
        QCOMPARE(again.Selectors[English].at(v.f.at.child), quint8(0));
    }
};

QTEST_GUILESS_MAIN(TestConcordance)
#include "tst_concordance.moc"
