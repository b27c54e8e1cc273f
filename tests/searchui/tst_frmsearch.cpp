#include "../search/searchfixture.h"

#include "app/settings.h"
#include "core/inifile.h"
#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"
#include "search/wordgpsource.h"
#include "support/translationfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>

using namespace zep;
using namespace zep::test;
using namespace zep::test::search;

Q_DECLARE_METATYPE(zep::THistSrchItem)

namespace {

// The fixture interlinear with the three search widgets wired as the main window wires them,
// and a translation "KJV" in slot 1.
struct Forms
{
    Fixture f;
    TFrmSearchText match{f.engine, f.lin, f.sink};
    TSrchResults results{f.engine, f.lin, nullptr};
    TFrmSearch form{f.engine, f.lin, match, f.sink};
    std::unique_ptr<WordGPSearchSource> kjv;

    Forms()
    {
        match.setResultsPanel(&results);
        results.setMatchForm(&match);
        form.setResultsPanel(&results);
        form.LayoutGrid();
        form.setTranslations({"KJV", "WEB"});
        TranslationFixture t{"KJV"};
        t.book("MAT", "Matthew", "Mat")
            .chapter(1)
            .verse(1, "the son of man")
            .verse(2, "the son of God and the son of David")
            .verse(3, "of the son");
        if (writeTranslation(f.fx.programDir(), t)) {
            kjv = std::make_unique<WordGPSearchSource>(f.fx.programDir() + "/KJV.t/", "KJV");
            f.engine.Translations = [this](int nr) -> TranslationSearchSource * {
                return nr == 1 && kjv && kjv->isOpen() ? kjv.get() : nullptr;
            };
        }
        results.resize(600, 300);
    }

    QStringList rows() const
    {
        QStringList out;
        for (const SrchVerseRow &r : results.verseRows())
            out << r.text;
        return out;
    }

    // Grid row of the found item with that entry id in cell 1.
    int gridRowOf(quint16 entry) const
    {
        const TSrchList &list = f.engine.FoundLists.Lists[0];
        QTableWidget *g = match.grid(1);
        for (int r = 0; r < g->rowCount(); ++r) {
            const int item = g->item(r, 0)->data(Qt::UserRole + 1).toInt();
            if (list.item(item).EntryId == entry)
                return r;
        }
        return -1;
    }
};

} // namespace

class TestFrmSearch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedInterlinearSearchFindsTheHits_data()
    {
        QTest::addColumn<QStringList>("cells"); // English pattern per word cell
        QTest::addColumn<int>("logic");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("one cell") << QStringList{"son"} << 2
                                  << QStringList{"Mat 1:1 ", "Mat 1:2 ", "Mat 1:3 ",
                                                 "Mat 1:4 ", "Mat 1:5 ", "Mat 1:6 "};
        QTest::newRow("phrase") << QStringList{"son", "of"} << 2
                                << QStringList{"Mat 1:1 ", "Mat 1:5 ", "Mat 1:6 "};
        QTest::newRow("in order") << QStringList{"son", "of"} << 1
                                  << QStringList{"Mat 1:1 ", "Mat 1:2 ", "Mat 1:5 ", "Mat 1:6 "};
    }

    void typedInterlinearSearchFindsTheHits()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, logic);
        QFETCH(QStringList, rows);
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setPage(1);
        for (int c = 0; c < cells.size(); ++c)
            w.form.setCellText(c + 1, English, cells[c]);
        w.form.logicBox()->setCurrentIndex(logic);
        QSignalSpy browse(&w.match, &TFrmSearchText::browseModeRequested);
        w.form.Search();
        QCOMPARE(w.rows(), rows);
        QCOMPARE(browse.count(), 1);
        QCOMPARE(int(w.match.Query.StartMode), 3);
        QCOMPARE(w.match.Query.LogicMode, quint8(logic));
        QVERIFY(w.match.isHidden());
        QVERIFY(w.f.sink.messages.isEmpty());
        if (cells.size() == 1)
            QCOMPARE(w.f.hitPositions(), w.f.at.son);
    }

    void translationSearch()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        QVERIFY(w.kjv && w.kjv->isOpen());
        w.form.setPage(0);
        w.form.translationList()->setCurrentRow(0);
        w.form.logicBox()->setCurrentIndex(0);
        w.form.queryLine()->setText("son of");
        w.form.Search();
        QVERIFY2(w.f.sink.messages.isEmpty(), qPrintable(w.f.sink.texts().join('|')));
        QCOMPARE(w.match.Query.Interlinear, false);
        QCOMPARE(int(w.match.Query.TrnNr), 1);
        // Two word cells: one row per verse, no hit count, though verse 2 has the words twice.
        QCOMPARE(w.rows(), (QStringList{"MAT 1:1 ", "MAT 1:2 ", "MAT 1:3 "}));
        QCOMPARE(w.f.engine.VerseCount, 3);
    }

    void matchFormKeepsTheSelectedEntries()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setPage(1);
        w.form.setCellText(1, Greek, "*ou");
        w.form.AdvSearch();
        QVERIFY(w.match.isVisible());
        QCOMPARE(w.match.grid(1)->rowCount(), 3); // tou, anthropou, theou
        QCOMPARE(w.match.tabs()->tabText(0), QStringLiteral("[3] *oΥ"));
        QVERIFY(w.match.tabs()->isTabVisible(0));
        QVERIFY(!w.match.tabs()->isTabVisible(1));
        QCOMPARE(w.match.grid(1)->horizontalHeaderItem(0)->text(), kMain);
        QCOMPARE(w.match.grid(1)->horizontalHeaderItem(1)->text(), QStringLiteral("Count Txt/Sub"));

        // Only "anthropou" kept: the verse search lists just its verses.
        const int row = w.gridRowOf(Anthropou);
        QVERIFY(row >= 0);
        w.match.grid(1)->clearSelection();
        w.match.grid(1)->selectRow(row);
        QCOMPARE(w.match.grid(1)->item(row, 0)->text(), QStringLiteral("antΗropoΥ"));
        w.match.Search();
        QCOMPARE(w.f.hitPositions(), w.f.at.man);
        QCOMPARE(w.rows(), (QStringList{"Mat 1:1 ", "Mat 1:5 ", "Mat 2:1 "}));
        QCOMPARE(int(w.match.Query.StartMode), 4);
        QVERIFY(w.results.allRenderingsBox()->isHidden());

        // A cell without a selected row clears the results instead of searching.
        w.match.grid(1)->clearSelection();
        w.match.Search();
        QCOMPARE(w.f.engine.HitCount, 0);
        QCOMPARE(w.f.engine.Map.count(), 0);
        QVERIFY(w.rows().isEmpty());
    }

    void resetForNewText()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setCellText(1, Greek, "*ou");
        w.form.AdvSearch();
        w.match.Search();
        QCOMPARE(w.f.engine.HitCount, 10);
        QSignalSpy tags(&w.results, &TSrchResults::searchTagsChanged);
        w.results.ResetForNewText();
        QCOMPARE(tags.count(), 1);
        QCOMPARE(tags.first().first().toBool(), false);
        QCOMPARE(w.f.engine.HitCount, 0);
        QVERIFY(w.f.engine.Hits.isEmpty());
        QCOMPARE(w.results.verseList()->count(), 1);
        QCOMPARE(w.results.currentHit(), -1);
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(w.match.grid(c)->rowCount(), 1);
    }

    void matchFormAllRenderings()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setCellText(1, English, "son");
        w.form.AdvSearch();
        w.match.allRenderingsBox()->setChecked(true);
        w.match.Search();
        // The "child" rendering of the same entry counts too.
        QCOMPARE(w.f.engine.HitCount, 7);
        QCOMPARE(w.rows()[3], QStringLiteral("Mat 1:4 *2"));
    }

    void counts_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("rangeEnd");
        QTest::addColumn<QString>("count");
        QTest::newRow("fewer with the rendering") << int(English) << "son"
                                                  << ""
                                                  << "     7 /   6";
        QTest::newRow("all with the rendering") << int(English) << "man"
                                                << ""
                                                << "     3 /";
        QTest::newRow("not in range") << int(English) << "son"
                                      << "MAT 2:1"
                                      << "     0 /";
        QTest::newRow("main text only") << int(Greek) << "huios"
                                        << ""
                                        << "     7";
    }

    void counts()
    {
        QFETCH(int, row);
        QFETCH(QString, pattern);
        QFETCH(QString, rangeEnd);
        QFETCH(QString, count);
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setCellText(1, row, pattern);
        w.form.AdvSearch();
        if (!rangeEnd.isEmpty()) {
            w.match.setRange(rangeEnd, rangeEnd);
            w.match.Count(1);
        }
        QCOMPARE(w.match.countText(1, 1), count);
        QTableWidget *g = w.match.grid(1);
        QCOMPARE(g->item(0, g->columnCount() - 1)->text(), count);
    }

    void range()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setCellText(1, English, "son");
        w.form.AdvSearch();
        QCOMPARE(w.match.rangeStart(), QStringLiteral("MAT 1:1"));
        QCOMPARE(w.match.rangeEnd(), QStringLiteral("MAT 2:1"));
        QVERIFY(w.match.rangeValid());
        QVERIFY(w.match.allBooksBox()->isChecked());
        w.match.rangeEndEdit()->setText("MAT 1:3");
        QVERIFY(w.match.rangeValid());
        QVERIFY(!w.match.allBooksBox()->isChecked());
        w.match.Search();
        QCOMPARE(w.rows(), (QStringList{"Mat 1:1 ", "Mat 1:2 ", "Mat 1:3 "}));

        // A backwards range is refused with a message, the results stay.
        w.match.setRange("MAT 1:3", "MAT 1:1");
        QVERIFY(!w.match.rangeValid());
        w.match.Search();
        QCOMPARE(w.f.sink.messages.size(), 1);
        QCOMPARE(w.f.engine.HitCount, 3);
    }

    void refusedQueries_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("messages");
        QTest::newRow("empty") << "   " << 0;
        QTest::newRow("too long") << QString(256, 'a') << 1;
        QTest::newRow("eleven cells") << "a b c d e f g h i j k" << 1;
    }

    void refusedQueries()
    {
        QFETCH(QString, line);
        QFETCH(int, messages);
        Forms w;
        w.form.setPage(0);
        w.form.queryLine()->setText(line);
        QCOMPARE(w.form.StartSearch(), 0);
        QCOMPARE(int(w.f.sink.messages.size()), messages);
        QCOMPARE(w.f.engine.HitCount, 0);
    }

    void historyValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("tag name text") << "trnKJV@son of man"
                                       << "trn"
                                       << "KJV"
                                       << "son of man";
        QTest::newRow("at sign in text") << "trnKJV@a@b"
                                         << "trn"
                                         << "KJV"
                                         << "a@b";
        QTest::newRow("no name") << "trn@son"
                                 << "trn"
                                 << ""
                                 << "son";
        QTest::newRow("no at sign") << "trnKJV son"
                                    << "trn"
                                    << ""
                                    << "trnKJV son";
    }

    void historyValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const THistSrchItem item = parseHistoryValue(value);
        QCOMPARE(item.Tag, tag);
        QCOMPARE(item.TrnName, name);
        QCOMPARE(item.Text, text);
        if (value.contains('@'))
            QCOMPARE(historyValue(item), value);
    }

    void historyAddsEachQueryOnce()
    {
        Forms w;
        w.form.setPage(0);
        w.form.translationList()->setCurrentRow(0);
        w.form.queryLine()->setText("son of man");
        w.form.Search();
        w.form.Search();
        QCOMPARE(w.form.history().size(), 1);
        w.form.translationList()->setCurrentRow(1);
        w.form.Search();
        QCOMPARE(w.form.historyValues(), (QStringList{"trnWEB@son of man", "trnKJV@son of man"}));

        // Choosing from the drop-down selects the translation and fills the line.
        w.form.show();
        w.form.showHistory();
        QVERIFY(w.form.historyPopup()->isVisible());
        QCOMPARE(w.form.historyPopup()->list()->count(), 2);
        w.form.queryLine()->clear();
        w.form.historyPopup()->choose(1);
        QVERIFY(!w.form.historyPopup()->isVisible());
        QCOMPARE(w.form.translationList()->currentRow(), 0);
        QCOMPARE(w.form.queryLine()->text(), QStringLiteral("son of man"));
    }

    void historyRoundTripThroughTheSettings()
    {
        Forms w;
        QStringList values;
        for (int i = 0; i < 12; ++i)
            values << QStringLiteral("trnWEB@query %1").arg(i);
        values[3] = QString(); // empty values are skipped
        values[4] = QStringLiteral("plain value");
        w.form.loadHistory(values);
        QCOMPARE(w.form.history().size(), 11);
        QCOMPARE(w.form.translationList()->currentRow(), 1); // the first item's translation

        TSettings s;
        s.searchHistory = w.form.historyValues();
        QCOMPARE(s.searchHistory.size(), 10);
        const QString path = w.f.dir.filePath("ZEP.ini.ini");
        IniFile ini(path);
        s.WriteMain(ini);
        QVERIFY(ini.save());
        IniFile back(path);
        QVERIFY(back.load());
        // A value without an at sign comes back as the same item.
        QCOMPARE(back.readString("SearchHistory", "3"), QStringLiteral("pla@plain value"));
        TSettings s2;
        s2.ReadMain(back, QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 900));

        TFrmSearchText match2{w.f.engine, w.f.lin, w.f.sink};
        TFrmSearch form2{w.f.engine, w.f.lin, match2, w.f.sink};
        form2.setTranslations({"KJV", "WEB"});
        form2.loadHistory(s2.searchHistory);
        QCOMPARE(form2.history(), w.form.history().mid(0, 10));
    }

    void windowsKeepTheirStateInTheSettings()
    {
        Fixture f;
        QVERIFY(f.loaded);
        TSettings s;
        s.searchHistory = {"trnKJV@son"};
        s.SrchLogicMode = 1;
        s.searchRangeStart = settingsPassage("MAT", 1, 2);
        s.searchRangeEnd = settingsPassage("MAT", 1, 5);
        s.forms[FormSearch] = {30, 40, 500, 280, 0};
        SearchWindows sw(f.lin, &s, f.sink, nullptr);
        sw.searchForm()->setTranslations({"KJV"});
        sw.loadState(s);
        QCOMPARE(sw.searchForm()->logicBox()->currentIndex(), 1);
        QCOMPARE(sw.matchForm()->rangeStart(), QStringLiteral("MAT 1:2"));
        QCOMPARE(sw.matchForm()->rangeEnd(), QStringLiteral("MAT 1:5"));
        QCOMPARE(sw.searchForm()->size(), QSize(500, 280));

        // A search from the form over that range, then the state goes back to disk.
        sw.searchForm()->setPage(1);
        sw.searchForm()->setCellText(1, English, "son");
        sw.searchForm()->Search();
        QCOMPARE(sw.engine().HitCount, 4);
        sw.searchForm()->setPage(0);
        sw.searchForm()->queryLine()->setText("man");
        sw.searchForm()->addToHistory();
        sw.searchForm()->logicBox()->setCurrentIndex(0);
        sw.matchForm()->setRange("MAT 1:3", "MAT 2:1");
        sw.saveState(s);
        const QString path = f.dir.filePath("state.ini");
        IniFile ini(path);
        s.WriteMain(ini);
        QVERIFY(ini.save());
        IniFile back(path);
        QVERIFY(back.load());
        TSettings s2;
        s2.ReadMain(back, QRect(0, 0, 1600, 900), QRect(0, 0, 1600, 900));
        s2.ReadRangesAndFonts(back);
        QCOMPARE(s2.searchHistory, (QStringList{"trnKJV@man", "trnKJV@son"}));
        QCOMPARE(s2.SrchLogicMode, 0);
        QCOMPARE(FormatPassage(s2.searchRangeStart), QStringLiteral("MAT 1:3"));
        QCOMPARE(FormatPassage(s2.searchRangeEnd), QStringLiteral("MAT 2:1"));
        QCOMPARE(s2.forms[FormSearch].width, 500);
    }

    void formsMadeLaterTakeWhatTheyWereGiven()
    {
        Fixture f;
        QVERIFY(f.loaded);
        TSettings s;
        s.searchHistory = {"trnKJV@son"};
        s.SrchLogicMode = 1;
        s.searchRangeStart = settingsPassage("MAT", 1, 2);
        s.searchRangeEnd = settingsPassage("MAT", 1, 5);
        s.forms[FormSearch] = {30, 40, 500, 280, 0};
        SearchWindows sw(f.lin, &s, f.sink, nullptr);
        QStringList wired;
        sw.whenFormsMade(
            [&](TFrmSearchText &, TFrmSearch &form) { wired << form.logicBox()->currentText(); });
        sw.openTranslations(f.fx.programDir(), {"KJV", "WEB"});
        sw.loadState(s);
        sw.textChanged(false, true, true);
        QVERIFY(!sw.formsMade());
        QVERIFY(wired.isEmpty());

        TFrmSearch *form = sw.searchForm();
        QVERIFY(sw.formsMade());
        QCOMPARE(wired.size(), 1); // wired before the settings reached the form
        QCOMPARE(form->logicBox()->currentIndex(), 1);
        QCOMPARE(form->findChild<QListWidget *>("lbTranslations")->count(), 2);
        QCOMPARE(form->size(), QSize(500, 280));
        QCOMPARE(sw.matchForm()->rangeStart(), QStringLiteral("MAT 1:2"));
        QCOMPARE(sw.matchForm()->LogicMode, quint8(1));
        QCOMPARE(sw.engine().query(), &sw.matchForm()->Query);
        sw.whenFormsMade([&](TFrmSearchText &, TFrmSearch &) { wired << "now"; });
        QCOMPARE(wired.last(), QStringLiteral("now"));

        // Never opened, the windows write back what they were given.
        TSettings unopened = s;
        SearchWindows other(f.lin, &unopened, f.sink, nullptr);
        other.loadState(s);
        other.saveState(unopened);
        QCOMPARE(unopened.searchHistory, s.searchHistory);
        QCOMPARE(unopened.SrchLogicMode, s.SrchLogicMode);
        QCOMPARE(FormatPassage(unopened.searchRangeEnd), QStringLiteral("MAT 1:5"));
        QCOMPARE(unopened.forms[FormSearch].width, 500);
    }

    void windowsSearchAndDrawATranslation()
    {
        Fixture f;
        QVERIFY(f.loaded);
        TranslationFixture t{"KJV"};
        t.book("MAT", "Matthew", "Mat").chapter(1).verse(1, "the son of man").verse(2, "of God");
        QVERIFY(writeTranslation(f.fx.programDir(), t));
        SearchWindows sw(f.lin, nullptr, f.sink, nullptr);
        sw.openTranslations(f.fx.programDir(), {"KJV"});
        sw.results()->resize(500, 200);
        sw.results()->show();
        QCoreApplication::processEvents();
        sw.searchForm()->setPage(0);
        sw.searchForm()->queryLine()->setText("man");
        sw.searchForm()->Search();
        QVERIFY2(f.sink.messages.isEmpty(), qPrintable(f.sink.texts().join('|')));
        QCOMPARE(sw.engine().HitCount, 1);
        QStringList rows;
        for (const SrchVerseRow &r : sw.results()->verseRows())
            rows << r.text;
        QCOMPARE(rows, QStringList{"Mat 1:1 "});
        QVERIFY(
            sw.results()->verseListText().startsWith("Search Results 1 verses - 1 found [KJV]"));
        // The hit word is drawn on the search-tag colour.
        const QImage &img = sw.results()->bitmap();
        int tagged = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                tagged += img.pixel(x, y) == qRgb(0xFF, 0xF8, 0x80);
        QVERIFY(tagged > 20);
        if (qEnvironmentVariableIsSet("ZEP_SHOTS"))
            sw.results()->grab().save("/tmp/searchui_results_trn.png");
    }

    void pagesShowTheirButtons()
    {
        Forms w;
        w.form.setSwitchOffered(true, true);
        w.form.show();
        QCOMPARE(w.form.switchButton()->text(), QStringLiteral("switch to OT"));
        w.form.setPage(0);
        QVERIFY(w.form.switchButton()->isHidden());
        QVERIFY(w.form.cviewButton()->isHidden());
        QVERIFY(w.form.assistButton()->isHidden());
        w.form.setPage(1);
        QVERIFY(!w.form.switchButton()->isHidden());
        QVERIFY(!w.form.cviewButton()->isHidden());
        // Without an assistant file the button opens the short help page for the row.
        QVERIFY(!w.form.assistButton()->isHidden());
        QVERIFY(!w.form.hasAssistant(0));
        w.form.setSwitchOffered(false, false);
        QVERIFY(w.form.switchButton()->isHidden());
    }

    void gridLayout()
    {
        Forms w;
        QTableWidget *g = w.form.grid();
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->columnCount(), 11);
        QCOMPARE(g->horizontalHeaderItem(0)->text(), QStringLiteral("WordCell #"));
        QCOMPARE(g->horizontalHeaderItem(10)->text(), QStringLiteral("10"));
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("TL_KJV"));
        QCOMPARE(g->columnWidth(0), 100);
        QCOMPARE(g->columnWidth(1), 50);
        w.form.setCellText(1, English, QString(40, 'm'));
        QVERIFY(g->columnWidth(1) > 50);

        QSignalSpy info(&w.form, &TFrmSearch::infoRequested);
        Q_EMIT g->cellClicked(1, 0);
        QCOMPARE(info.count(), 1);
        QCOMPARE(info.first().first().toInt(), 1);
        QVERIFY(info.first().last().toString().startsWith("<A HREF=\"\">"));
        QVERIFY(info.first().last().toString().endsWith("</A><br>Click for More Help."));
    }

    void cviewSearchesTheFirstCell()
    {
        Forms w;
        QVERIFY(w.f.loaded);
        w.form.setCellText(1, English, "son");
        w.form.setCellText(2, English, "of");
        QSignalSpy cv(&w.form, &TFrmSearch::concordantViewRequested);
        w.form.CView();
        QCOMPARE(cv.count(), 1);
        QCOMPARE(int(w.match.Query.Words.CellCount), 1);
        QCOMPARE(int(w.match.Query.StartMode), 3);
        QCOMPARE(int(w.f.engine.SearchLists.CellCount), 1);
        QCOMPARE(w.f.engine.SearchLists.Lists[0].count(), 1);
        QCOMPARE(int(w.match.Query.FirstRow), int(English));
        QCOMPARE(w.f.engine.ResultTarget, quint8(0));
    }

    void screenshots()
    {
        if (!qEnvironmentVariableIsSet("ZEP_SHOTS"))
            QSKIP("screenshots only on request");
        Forms w;
        w.form.setCellText(1, English, "son");
        w.form.setCellText(2, English, "of");
        w.form.show();
        w.form.grab().save("/tmp/searchui_form_int.png");
        w.form.AdvSearch();
        w.match.grab().save("/tmp/searchui_match.png");
        w.form.setPage(0);
        w.form.queryLine()->setText("son of");
        w.form.grab().save("/tmp/searchui_form_trn.png");
    }
};

QTEST_MAIN(TestFrmSearch)
#include "tst_frmsearch.moc"
