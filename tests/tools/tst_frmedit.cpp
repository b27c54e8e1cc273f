#include "app/settings.h"
#include "core/messages.h"
#include "navigation/ui/rangepanel.h"
#include "support/fixturebuilder.h"
#include "textdb/editlog.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"
#include "textdb/scripttables.h"
#include "textdb/selectorfile.h"
#include "textdb/sublinearedit.h"
#include "tools/ui/frmcountrange.h"
#include "tools/ui/frmedit.h"
#include "tools/ui/frmsublist.h"
#include "tools/ui/redit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace zep;
using namespace zep::test;

namespace {

const QString kMain = QStringLiteral("TST");
const QString kSub = QStringLiteral("TL_KJV.wl");

// Places: 0 marker, 1 info, 2..5 words 0 1 2 1, 6 marker, 7 info, 8..10 words 1 3 1,
// 11 variant mark, 12 word 1 (hidden: variant 1 is off).
StreamBuilder stream()
{
    StreamBuilder s;
    s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 1, 2, 1});
    s.verse(2).words({1, 3, 1}).variant(1).word(1);
    return s;
}

// Form 1's places 3, 5, 8, 10, 12 select Word, speech, speech, none, word: counted (12 is
// hidden) word 0, Word 1, speech 2, and one place without a rendering.
const QByteArray kSelectors("\0\0\0\x01\0\x02\0\0\x02\0\xff\0\0", 13);

struct Fixture
{
    QTemporaryDir dir;
    FixtureBuilder fx{dir.path()};
    TintLin lin;
    RecordingMessageSink sink;
    SublinearEditor ed{lin, sink};
    TSettings settings;
    std::unique_ptr<TfrmEdit> form;

    explicit Fixture(bool sort,
                     QList<QStringList> forms = {{"the"}, {"word", "Word", "speech"}, {"in"}, {""}})
    {
        ed.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); };
        WordListFixture main;
        main.entries = rings({{"ho"}, {"logos"}, {"en"}, {"arche"}});
        SublinearFixture sub;
        sub.wordList.fileName = kSub;
        sub.wordList.entries = rings(forms);
        sub.selectors = kSelectors;
        if (!fx.writeMainText(kMain, stream(), main, {sub}))
            qFatal("fixture not written");
        load(lin);
        settings.cntwrdOn = sort;
        form = std::make_unique<TfrmEdit>(lin, ed, settings, sink);
    }
    void load(TintLin &l)
    {
        l.InterlinearDir = fx.interlinearDir();
        l.setMainText(kMain);
        l.Wl.count = 2;
        l.Wl.slot(1).fileName = kSub;
        l.Wl.slot(1).visible = true;
        l.WlCommitted = l.Wl;
        l.Switches.variantBool[0] = false;
        if (!l.ReadGroundStream() || !l.LoadAtStartUp(sink) || l.Wl.count != 2)
            qFatal("fixture not loaded");
    }
    QString wlPath() const { return lin.DataDir + kSub; }
    QString wlxPath() const { return lin.DataDir + selectorFileName(kSub); }
    QByteArray file(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Action, old and new text of each log line.
    QList<QStringList> log() const
    {
        QList<QStringList> out;
        for (const QByteArray &line : file(EditLog::logPath(lin.DataDir, kSub)).split('\n')) {
            const QList<QByteArray> f = line.trimmed().split('\t');
            if (f.size() >= 6)
                out << QStringList{QString::fromLatin1(f[3]), QString::fromLatin1(f[4]),
                                   QString::fromLatin1(f[5])};
        }
        return out;
    }
    // What every place of form 1 shows, read back from disk.
    QList<QByteArray> shownOnDisk()
    {
        TintLin fresh;
        load(fresh);
        QList<QByteArray> out;
        for (qint32 p : {3, 5, 8, 10, 12})
            out << fresh.CellText(1, p);
        return out;
    }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < form->grid()->rowCount(); ++r)
            out << form->grid()->item(r, 0)->text();
        return out;
    }
    // One key event per character, as a keyboard layout of the text's script sends them.
    void type(const QString &text)
    {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form->editor()->sourceBox(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(form->editor()->sourceBox(), &release);
        }
    }
    void clickRow(int row)
    {
        QTableWidget *g = form->grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(row, 0)).center());
    }
};

const QList<QByteArray> kShownBefore{"Word", "speech", "speech", "", "word"};

} // namespace

class TestFrmEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensWithANewEmptyRowAndRefusesItEmpty()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("Add/Edit   TL_KJV"));
        QCOMPARE(f.rows(), (QStringList{"word", "Word", "speech", ""}));
        QCOMPARE(f.form->selectedRow(), 3);
        QCOMPARE(f.form->editor()->text(), QString());
        QCOMPARE(f.form->itemCountLabel()->text(), QStringLiteral("3 "));
        QCOMPARE(f.form->sumOfCountsLabel()->text(), QStringLiteral("-"));
        QCOMPARE(f.form->mainTextLabel()->text(), QStringLiteral("logos"));
        const QByteArray wl = f.file(f.wlPath());

        f.form->okButton()->click();
        QCOMPARE(f.sink.texts(), QStringList{"Please type a new word or click one of the existing "
                                             "words or press cancel"});
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.rows(), (QStringList{"word", "Word", "speech", ""}));
        QCOMPARE(f.file(f.wlPath()), wl);
        QVERIFY(f.log().isEmpty());
    }

    void placesAndNonPlacesAreRefused()
    {
        Fixture f(false);
        QVERIFY(!f.form->openAt(1, 0)); // a verse marker
        QVERIFY(!f.form->openAt(5, 3)); // no such sublinear
        QVERIFY(!f.form->isVisible());
    }

    void choosingAnExistingRendering_data()
    {
        QTest::addColumn<qint32>("place");
        QTest::addColumn<QList<QStringList>>("log");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("another rendering")
            << qint32(3) << QList<QStringList>{{"SE", "Word", "speech"}} << QByteArray("speech");
        QTest::newRow("the current one")
            << qint32(5) << QList<QStringList>{} << QByteArray("speech");
    }
    void choosingAnExistingRendering()
    {
        QFETCH(qint32, place);
        QFETCH(QList<QStringList>, log);
        QFETCH(QByteArray, shown);
        Fixture f(false);
        QVERIFY(f.form->openAt(1, place));
        f.type(QStringLiteral("speech"));
        QCOMPARE(f.rows().last(), QStringLiteral("speech"));
        QTest::keyClick(f.form->editor()->sourceBox(), Qt::Key_Return);
        QVERIFY(f.sink.texts().isEmpty());
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.log(), log);
        TintLin fresh;
        f.load(fresh);
        QCOMPARE(fresh.Entries[1], f.lin.Entries[1]);
        QCOMPARE(fresh.EntryText(1, 1, 0), QByteArray("word")); // ring unchanged
        QCOMPARE(fresh.EntryText(1, 1, 2), QByteArray("speech"));
        QCOMPARE(fresh.CellText(1, place), shown);
    }

    void renamingRows()
    {
        // The current row renamed: "EE" with the old and new text.
        {
            Fixture f(false);
            QVERIFY(f.form->openAt(1, 3));
            f.clickRow(1);
            QCOMPARE(f.form->editor()->text(), QStringLiteral("Word"));
            f.type(QStringLiteral("s"));
            QCOMPARE(f.rows(), (QStringList{"word", "Words", "speech", ""}));
            f.form->okButton()->click();
            QCOMPARE(f.log(), (QList<QStringList>{{"EE", "Word", "Words"}}));
            QCOMPARE(f.shownOnDisk(), (QList<QByteArray>{"Words", "speech", "speech", "", "word"}));
        }
        // Another row renamed, then a third chosen: "FE" for the renamed row and "SE".
        {
            Fixture f(false);
            QVERIFY(f.form->openAt(1, 3));
            f.clickRow(2);
            f.form->editor()->sourceBox()->setText(QStringLiteral("<i>talk</i>"));
            f.clickRow(0);
            f.form->okButton()->click();
            QCOMPARE(f.log(),
                     (QList<QStringList>{{"FE", "speech", "<i>talk</i>"}, {"SE", "Word", "word"}}));
            QCOMPARE(f.shownOnDisk(),
                     (QList<QByteArray>{"word", "<i>talk</i>", "<i>talk</i>", "", "word"}));
        }
        // A new rendering typed into the new row: "AE", the ring grows by one.
        {
            Fixture f(false);
            QVERIFY(f.form->openAt(1, 3));
            f.type(QStringLiteral("saying"));
            f.form->okButton()->click();
            QCOMPARE(f.log(), (QList<QStringList>{{"AE", "Word", "saying"}}));
            QCOMPARE(f.shownOnDisk(),
                     (QList<QByteArray>{"saying", "speech", "speech", "", "word"}));
        }
    }

    void duplicatesAreRefusedAndNothingIsWritten()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3));
        const QByteArray wl = f.file(f.wlPath());
        const QByteArray wlx = f.file(f.wlxPath());
        f.form->selectRow(0);
        f.form->editor()->sourceBox()->setText(QStringLiteral("speech"));
        QCOMPARE(f.form->ValidateGrid(f.form->editor()->text()), int(TfrmEdit::Duplicates));
        QCOMPARE(f.rows(), (QStringList{"/speech", "Word", "/speech", ""}));
        QVERIFY(!f.form->CommitGrid(TfrmEdit::Duplicates, false));
        QCOMPARE(f.sink.texts(),
                 QStringList{"2 or more words are the same, please type an other word"});
        QCOMPARE(f.rows(), (QStringList{"word", "Word", "speech", ""})); // refilled
        QCOMPARE(f.file(f.wlPath()), wl);
        QCOMPARE(f.file(f.wlxPath()), wlx);
        QVERIFY(f.log().isEmpty());
    }

    void newRowOnlyWhileTheRingHasRoom_data()
    {
        QTest::addColumn<int>("renderings");
        QTest::addColumn<int>("rows");
        QTest::newRow("253 renderings") << 253 << 254;
        QTest::newRow("254 renderings") << 254 << 254;
        QTest::newRow("one empty rendering") << 0 << 1;
    }
    void newRowOnlyWhileTheRingHasRoom()
    {
        QFETCH(int, renderings);
        QFETCH(int, rows);
        QStringList many;
        for (int i = 0; i < renderings; ++i)
            many << QStringLiteral("r%1").arg(i);
        if (many.isEmpty())
            many << QString();
        Fixture f(false, {{"the"}, many, {"in"}, {""}});
        QVERIFY(f.form->openAt(1, 2 + 1));
        QCOMPARE(f.form->grid()->rowCount(), rows);
    }

    void anEmptyOnlyRenderingIsFilledIn()
    {
        Fixture f(false, {{"the"}, {""}, {"in"}, {""}});
        QVERIFY(f.form->openAt(1, 12)); // selector 0
        QCOMPARE(f.rows(), QStringList{""});
        f.type(QStringLiteral("word"));
        f.form->okButton()->click();
        QVERIFY(f.sink.texts().isEmpty());
        QCOMPARE(f.log(), (QList<QStringList>{{"EE", "", "word"}}));
        TintLin fresh;
        f.load(fresh);
        QCOMPARE(fresh.EntryText(1, 1, 0), QByteArray("word"));
        QCOMPARE(fresh.GetEntry(1, 1).flags, quint8(0)); // a ring of one
    }

    void sortedRowsAndCounts()
    {
        Fixture f(true);
        QVERIFY(f.form->openAt(1, 3));
        QCOMPARE(f.rows(), (QStringList{"speech", "Word", "word", ""}));
        QCOMPARE(f.form->grid()->item(0, 1)->text(), QStringLiteral("2"));
        QCOMPARE(f.form->sumOfCountsLabel()->text(), QStringLiteral("3"));
        QCOMPARE(f.form->totalPlacesLabel()->text(),
                 QStringLiteral("4")); // one place has no rendering
        QVERIFY(f.form->countRangeButton()->isEnabled());

        // The rows are written back in count order and every place keeps what it showed.
        f.form->selectRow(1);
        f.form->okButton()->click();
        QVERIFY(f.sink.texts().isEmpty());
        QCOMPARE(f.lin.EntryText(1, 1, 0), QByteArray("speech"));
        QCOMPARE(f.shownOnDisk(), kShownBefore);
        QVERIFY(f.log().isEmpty()); // the same rendering stays selected
    }

    void rightButtonDisablesOkUntilRefilled()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3));
        f.form->openPopup(1, f.form->mapToGlobal(QPoint(10, 10)));
        QCOMPARE(f.form->popupRow(), 1);
        f.form->popupMenu()->hide();
        QVERIFY(!f.form->okButton()->isEnabled());
        f.form->FillGrid(false);
        QVERIFY(f.form->okButton()->isEnabled());
    }

    void keysMoveCyclically()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3));
        QLineEdit *src = f.form->editor()->sourceBox();
        QTest::keyClick(src, Qt::Key_Down);
        QCOMPARE(f.form->selectedRow(), 0);
        QCOMPARE(src->text(), QStringLiteral("word"));
        QTest::keyClick(src, Qt::Key_Up);
        QCOMPARE(f.form->selectedRow(), 3);
        QTest::keyClick(f.form->grid(), Qt::Key_Up);
        QCOMPARE(f.form->selectedRow(), 2);
        // The Sort box is stored when the form closes, and used at the next filling.
        f.form->sortBox()->setChecked(true);
        QCOMPARE(f.rows(), (QStringList{"word", "Word", "speech", ""}));
        QTest::keyClick(f.form.get(), Qt::Key_Escape);
        QVERIFY(!f.form->isVisible());
        QVERIFY(f.settings.cntwrdOn);
        QVERIFY(f.form->openAt(1, 3));
        QCOMPARE(f.rows(), (QStringList{"speech", "Word", "word", ""}));
    }

    void viewModeChangesNothing()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3, -1, TfrmEdit::ModeView));
        QCOMPARE(f.form->windowTitle(), QStringLiteral("View   TL_KJV"));
        QVERIFY(!f.form->okButton()->isEnabled());
        QVERIFY(!f.form->editor()->isVisible());
        QCOMPARE(f.form->grid()->rowCount(), 3);
    }

    void aFailingSaveIsReportedAndChangesNothing()
    {
        Fixture f(false);
        QVERIFY(f.form->openAt(1, 3));
        const WordEntryList entries = f.lin.Entries[1];
        const QByteArray selectors = f.lin.Selectors[1].bytes;
        const QByteArray wlx = f.file(f.wlxPath());
        // A directory where the word list was: it cannot be replaced.
        QVERIFY(QFile::remove(f.wlPath()));
        QVERIFY(QDir().mkdir(f.wlPath()));
        f.type(QStringLiteral("saying"));
        f.form->okButton()->click();
        QCOMPARE(f.sink.texts(), QStringList{QStringLiteral("Write Error ") + f.wlPath()});
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.lin.Entries[1], entries);
        QCOMPARE(f.lin.Selectors[1].bytes, selectors);
        QCOMPARE(f.file(f.wlxPath()), wlx);
        QVERIFY(f.log().isEmpty());
    }

    void batchSortRenumbersEveryPlace()
    {
        Fixture f(true);
        // A selector past the ring's end shows the last rendering, before and after.
        QVERIFY(f.lin.Selectors[1].set(12, 5));
        QCOMPARE(f.lin.CellText(1, 12), QByteArray("speech"));
        f.form->silent = true;
        f.lin.BatchMode = true;
        QVERIFY(f.form->SortEntrySublist(1, 1));
        f.lin.BatchMode = false;
        QVERIFY(f.ed.saveSublinear(1));
        QCOMPARE(f.lin.EntryText(1, 1, 0), QByteArray("speech"));
        QCOMPARE(f.lin.EntryText(1, 1, 1), QByteArray("Word"));
        QCOMPARE(f.lin.EntryText(1, 1, 2), QByteArray("word"));
        QCOMPARE(f.shownOnDisk(), (QList<QByteArray>{"Word", "speech", "speech", "", "speech"}));
        QVERIFY(f.sink.texts().isEmpty());
        QVERIFY(f.log().isEmpty());
    }

    void occurrencesEditedTogether()
    {
        Fixture f(false);
        // Every place of form 1 showing "speech" (alternative 2) gets "talk".
        const int n = f.form->EditOccurrences(1, {{1, 2}}, 1, 0, "talk");
        QCOMPARE(n, 2);
        QCOMPARE(f.shownOnDisk(), (QList<QByteArray>{"Word", "talk", "talk", "", "word"}));
        // Mark mode 1 gives the place without a rendering the first one.
        QCOMPARE(f.form->EditOccurrences(1, {}, 1, 1, {}), 1);
        QCOMPARE(f.shownOnDisk().at(3), QByteArray("word"));
    }

    void countRangeSortsEveryRingWithAlternatives()
    {
        // Form 2 (place 4, selector 0) has alternatives; sorting starts at entry 2.
        Fixture f(true, {{"the"}, {"x"}, {"word", "Word", "speech"}, {""}});
        TFrmCountRange range(f.lin, f.ed, *f.form, f.settings, f.sink);
        range.setCell(1, 2, 0);
        QVERIFY(range.sortSubLists());
        TintLin fresh;
        f.load(fresh);
        QCOMPARE(fresh.EntryText(1, 2, 0), QByteArray("word"));
        QCOMPARE(fresh.EntryText(1, 2, 1), QByteArray("speech"));
        QCOMPARE(fresh.EntryText(1, 2, 2), QByteArray("Word"));
        QCOMPARE(fresh.CellText(1, 4), QByteArray("word"));
        QVERIFY(!QFile::exists(f.wlPath() + "xTmp"));
        QVERIFY(range.messagesBox()->toPlainText().endsWith("End.\nOK."));
        QVERIFY(f.sink.texts().isEmpty());
        QVERIFY(!f.form->silent);
        QVERIFY(!f.lin.BatchMode);
    }

    void countRangeWithoutAlternativesOnlyCopiesAndDeletes()
    {
        Fixture f(true, {{"the"}, {"x"}, {"in"}, {"y"}});
        TFrmCountRange range(f.lin, f.ed, *f.form, f.settings, f.sink);
        range.setCell(1, 2, 0);
        const QByteArray wlx = f.file(f.wlxPath());
        QVERIFY(range.sortSubLists());
        QCOMPARE(f.file(f.wlxPath()), wlx);
        QVERIFY(!QFile::exists(f.wlPath() + "xTmp"));
        QCOMPARE(
            range.messagesBox()->toPlainText(),
            QStringLiteral("Do not interrupt Sort sublist.\nBut if it happens anyway the file:\n"
                           "TL_KJV.wlx\nmust be restored by copying the TL_KJV.wlxTmp\n"
                           "file to TL_KJV.wlx\nEnd.\nOK."));
    }

    void countRangeMarksAVerseRange()
    {
        Fixture f(false);
        TFrmCountRange range(f.lin, f.ed, *f.form, f.settings, f.sink);
        range.setCell(1, 1, 1);
        TPassageRef v2{"Mat", "MAT", 1, 1, 2, ' '};
        TPassageRef v1{"Mat", "MAT", 1, 1, 1, ' '};
        range.rangePanel()->setRange(v2, v1);
        QVERIFY(!range.rangeValid()); // the end before the start
        QVERIFY(!range.markRange(true));
        range.rangePanel()->setRange(v2, v2);
        QVERIFY(range.markRange(true));
        QCOMPARE(f.shownOnDisk(), (QList<QByteArray>{"Word", "speech", "", "", ""}));
        QVERIFY(range.markRange(false));
        QCOMPARE(f.shownOnDisk(), (QList<QByteArray>{"Word", "speech", "word", "word", "word"}));
    }

    void subListPopUpChoosesARendering()
    {
        Fixture f(false);
        TFrmSubList pop(f.lin, f.ed, f.settings);
        pop.setUp(1, 1, 1);
        QCOMPARE(pop.windowTitle(), QStringLiteral("SubList of TL_KJV"));
        pop.placeAt(5000, 5000, 0, QRect(0, 0, 800, 600));
        QCOMPARE(pop.geometry(), QRect(500, 600 - (3 * 17 + 30), 300, 3 * 17 + 30));
        QCOMPARE(pop.grid()->rowCount(), 3);
        QCOMPARE(pop.grid()->item(0, 0)->text(), QStringLiteral("speech"));
        QCOMPARE(pop.grid()->item(0, 1)->text(), QStringLiteral("2"));
        QVERIFY(!pop.upperStrip()->isVisible());

        QSignalSpy chosen(&pop, &TFrmSubList::renderingChosen);
        QTableWidget *g = pop.grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualItemRect(g->item(1, 0)).center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0), (QVariantList{1, 1, 1})); // "Word", stored second
        QVERIFY(!pop.isVisible());
    }

    void subListPopUpOfManyRenderingsScrolls()
    {
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("r%1").arg(i);
        Fixture f(false, {{"the"}, many, {"in"}, {""}});
        TFrmSubList pop(f.lin, f.ed, f.settings);
        pop.setUp(0, 1, 0); // sublinear 0 is taken as 1
        QCOMPARE(pop.sublinear(), 1);
        pop.placeAt(10, 10, 0, QRect(0, 0, 800, 300));
        QCOMPARE(pop.height(), 300);
        QCOMPARE(pop.y(), 0);
        QVERIFY(pop.upperStrip()->isVisible());
        QVERIFY(pop.lowerStrip()->isVisible());
        pop.stepHighlight(1);
        pop.stepHighlight(-5);
        QCOMPARE(pop.highlightedRow(), 0);
    }

    // A rendering typed in Greek or Hebrew, in any normal form, is kept in the row's stored
    // form and shown again as typed (NFC).
    void typedRenderingIsStoredInTheRowsForm_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("finalForm"); // the row stores a final sigma of its own
        const QString logos = QStringLiteral("λόγος");
        const QString elohim = QStringLiteral("אֱלֹהִים");
        QTest::newRow("greek-nfc") << Script::Greek << logos << logos << true;
        QTest::newRow("greek-nfd")
            << Script::Greek << logos.normalized(QString::NormalizationForm_D) << logos << true;
        QTest::newRow("greek-final-sigma-in-a-row-without-it")
            << Script::Greek << logos << QStringLiteral("λόγοσ") << false;
        QTest::newRow("hebrew-reading-order") << Script::Hebrew << elohim << elohim << true;
        QTest::newRow("hebrew-nfd")
            << Script::Hebrew << elohim.normalized(QString::NormalizationForm_D) << elohim << true;
    }
    void typedRenderingIsStoredInTheRowsForm()
    {
        QFETCH(Script, script);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, finalForm);
        Fixture f(false);
        TCharMapList map;
        const CharTableTexts t = charTableTexts(script);
        for (qsizetype i = 0; i < t.source.size(); ++i)
            if (finalForm || t.target.at(i) != QChar(0x03C2))
                map[t.source.at(i).unicode()].draw = t.target.at(i).unicode();
        f.lin.CharMaps[1] = map;
        const QByteArray stored = RowTextForm(map, {}).stored(shown);
        QVERIFY(!stored.contains('?'));

        QVERIFY(f.form->openAt(1, 3));
        f.type(typed);
        QTest::keyClick(f.form->editor()->sourceBox(), Qt::Key_Return);
        QVERIFY2(f.sink.texts().isEmpty(), qPrintable(f.sink.texts().join('\n')));
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.lin.CellText(1, 3), stored);
        TintLin fresh;
        f.load(fresh);
        QCOMPARE(fresh.CellText(1, 3), stored);

        QVERIFY(f.form->openAt(1, 3));
        QVERIFY(f.rows().contains(shown));
        f.clickRow(int(f.rows().indexOf(shown)));
        QCOMPARE(f.form->editor()->text(), shown);
    }
};

QTEST_MAIN(TestFrmEdit)
#include "tst_frmedit.moc"
