#include "app/settings.h"
#include "core/inifile.h"
#include "navigation/ui/frmselpas.h"
#include "navigation/ui/rangepanel.h"
#include "support/translationfixture.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zep;

namespace {

TPassageRef at(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(book);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

QString label(const TPassageRef &p)
{
    return p.Bks + ' ' + QString::number(p.Chapter) + ':' + QString::number(p.Verse) +
           (p.VerseSuffix == ' ' ? QString() : QString(QLatin1Char(p.VerseSuffix)));
}

QStringList itemTexts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out.append(l->item(i)->text());
    return out;
}

} // namespace

class TestFrmSelPas : public QObject
{
    Q_OBJECT
private:
    TCalcpos m_books;
    TbookRef m_names;
    std::unique_ptr<TFrmSelPas> s;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_books.setBooks({{"Genesis", "Gen", "GEN", 2, Testament::Old},
                                  {"Matthew", "Mat", "MAT", 5, Testament::New},
                                  {"Mark", "Mar", "MAR", 1, Testament::New}}));
        QList<TChapterRec> records = {{1, 1, 31, 0}, {1, 2, 25, 100}};
        for (int c = 1; c <= 5; ++c)
            records.append({2, quint8(c), quint8(10 + c), 200 + c * 100});
        records.append({3, 1, 45, 900});
        QVERIFY(m_books.setChapterRecords(records));
        m_names.loadFrom("[BKS2]\nGEN=Genesis\nMAT=Matthew\nMAR=Mark\n"
                         "[BKN]\nGenesis=GEN\nMatthew=MAT\nMark=MAR\n"
                         "[BKA]\nGen=GEN\nmat=MAT\nmt=MAT\nmk=MAR\n");
    }
    void init()
    {
        s = std::make_unique<TFrmSelPas>(m_books, m_names);
        s->setFloatingCVbox(false);
    }
    void cleanup() { s.reset(); }

    void listsFollowTheChoices()
    {
        s->openTestament(Testament::New, QPoint(30, 20));
        QVERIFY(s->isVisible());
        QCOMPARE(s->shownList(), TFrmSelPas::Shown::NewTestament);
        QCOMPARE(itemTexts(s->bookList), QStringList({" Matthew", " Mark"}));
        // the highlighted book's chapters are shown at once, no verses before a chapter
        QCOMPARE(itemTexts(s->chapterList), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(s->verseList->count(), 0);
        s->chooseBook(0);
        QCOMPARE(itemTexts(s->chapterList), QStringList({"1", "2", "3", "4", "5"}));
        QCOMPARE(s->verseList->count(), 11);
        QCOMPARE(s->passageEdit->text(), QStringLiteral("Mat 1:"));
        s->chooseChapter(2);
        QCOMPARE(s->verseList->count(), 13);
        s->hoverVerse(4);
        QCOMPARE(s->passageEdit->text(), QStringLiteral("Mat 3:5"));
        QCOMPARE(label(s->selectorPassage()), QStringLiteral("MAT 3:5"));
        s->openTestament(Testament::Old, QPoint(30, 20));
        QCOMPARE(itemTexts(s->bookList), QStringList{" Genesis"});
    }

    void typingSelects_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("passage");
        QTest::newRow("abbreviation chapter verse") << "mat 5 3"
                                                    << "Matthew"
                                                    << "MAT 5:3";
        QTest::newRow("point and colon") << "mt.4:2"
                                         << "Matthew"
                                         << "MAT 4:2";
        QTest::newRow("full name") << "Mark 1"
                                   << "Mark"
                                   << "MAR 1:1";
        QTest::newRow("other testament") << "gen 2 7"
                                         << "Genesis"
                                         << "GEN 2:7";
        // Refused (empty passage): going to 1:1 instead would hide the typing error.
        QTest::newRow("chapter not in the book") << "mat 9 1"
                                                 << "Matthew"
                                                 << "";
    }
    void typingSelects()
    {
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, passage);
        s->openTestament(Testament::New, QPoint(30, 20));
        s->passageEdit->setFocus();
        QTest::keyClicks(s->passageEdit, typed);
        QCOMPARE(s->passageEdit->text(), typed);
        QCOMPARE(s->bookNameLabel->text(), label);
        QSignalSpy chosen(s.get(), &TFrmSelPas::passageChosen);
        QTest::keyClick(s->passageEdit, Qt::Key_Return);
        if (passage.isEmpty()) {
            QCOMPARE(chosen.size(), 0);
            QVERIFY(s->isVisible());
            return;
        }
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(::label(chosen.first().first().value<TPassageRef>()), passage);
        QCOMPARE(chosen.first().at(1).toInt(), int(PurposeNavigate));
        QVERIFY(!s->isVisible());
    }

    void unknownBookChangesNothing()
    {
        s->openTestament(Testament::New, QPoint(30, 20));
        s->chooseBook(1);
        s->bookNameLabel->setText("x");
        s->typeText("xyz 3 4");
        QVERIFY(s->bookNameLabel->text().isEmpty());
        QCOMPARE(label(s->selectorPassage()), QStringLiteral("MAR 1:1"));
    }

    void typingIntoTheBookListClearsTheBox()
    {
        s->openTestament(Testament::New, QPoint(30, 20));
        s->passageEdit->setText("mat 5 3");
        s->bookList->setFocus();
        QTest::keyClick(s->bookList, 'm');
        QCOMPARE(s->passageEdit->text(), QStringLiteral("m"));
        QTest::keyClick(s->passageEdit, 'k');
        QCOMPARE(s->passageEdit->text(), QStringLiteral("mk"));
        QCOMPARE(s->bookNameLabel->text(), QStringLiteral("Mark"));
    }

    void goPutsThePassageOnTopOfTheBookmarks()
    {
        s->setBookmarkText(
            [](const TPassageRef &p) { return QStringLiteral("text of ") + FormatPassage(p); });
        s->openTestament(Testament::New, QPoint(30, 20));
        s->typeText("mat 2 3");
        QVERIFY(s->Go());
        s->openTestament(Testament::New, QPoint(30, 20));
        s->typeText("mat 2 3");
        QVERIFY(s->Go());
        QCOMPARE(s->bookmarks().size(), 2);
        QCOMPARE(s->bookmarkList->item(0)->text(), QStringLiteral("text of MAT 2:3"));
        QCOMPARE(label(s->bookmarks()[1].bcv.passage), QStringLiteral("MAT 2:3"));
    }

    void verseSuffixLetters()
    {
        s->setVerseLabels([](int, int) { return QStringList{"1", "2a", "2b"}; });
        s->openTestament(Testament::New, QPoint(30, 20));
        s->chooseBook(0);
        s->verseList->setCurrentRow(2);
        QSignalSpy chosen(s.get(), &TFrmSelPas::passageChosen);
        QVERIFY(s->Go());
        QCOMPARE(label(chosen.first().first().value<TPassageRef>()), QStringLiteral("MAT 1:2b"));
    }

    void emptyVerseListDoesNothing()
    {
        s->setVerseLabels([](int, int) { return QStringList{}; });
        s->openTestament(Testament::New, QPoint(30, 20));
        QSignalSpy chosen(s.get(), &TFrmSelPas::passageChosen);
        QVERIFY(!s->Go());
        QTest::keyClick(s->passageEdit, Qt::Key_Return);
        QCOMPARE(chosen.size(), 0);
    }

    void bookmarkView()
    {
        s->AddBookmark(at("MAT", 1, 1));
        s->AddBookmark(at("MAR", 1, 5));
        QSignalSpy chosen(s.get(), &TFrmSelPas::passageChosen);
        s->openBookmarks(QPoint(30, 20));
        QCOMPARE(s->shownList(), TFrmSelPas::Shown::Bookmarks);
        QVERIFY(!s->bookList->isVisible());
        QVERIFY(s->bookmarkList->isVisible());
        QCOMPARE(s->bookmarkList->currentRow(), 0);
        // the first click counts only after the mouse moved over the list
        s->chooseBookmark(0);
        QCOMPARE(chosen.size(), 0);
        QTest::mouseMove(s->bookmarkList->viewport(), QPoint(5, 5));
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, {}, {});
        QCoreApplication::sendEvent(s->bookmarkList->viewport(), &move);
        s->chooseBookmark(1);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(label(chosen.first().first().value<TPassageRef>()), QStringLiteral("MAT 1:1"));
        // a bookmark whose verse is below 1 is ignored
        s->AddBookmark(at("MAT", 1, 0));
        s->chooseBookmark(0);
        QCOMPARE(chosen.size(), 1);
    }

    // Twelve bookmarks: the first ten go through the settings file and come back in order,
    // their books looked up again in the book table.
    void bookmarksRoundTrip()
    {
        for (int v = 1; v <= 12; ++v)
            s->AddBookmark(at(v % 2 ? "MAT" : "MAR", 1, v));
        QCOMPARE(s->savedBookmarks().size(), 10);
        QTemporaryDir dir;
        TSettings written;
        written.bookmarks = s->savedBookmarks();
        IniFile out(dir.filePath("ZEP.ini.ini"));
        written.WriteMain(out);
        QVERIFY(out.save());

        IniFile in(dir.filePath("ZEP.ini.ini"));
        QVERIFY(in.load());
        TSettings read;
        read.ReadRangesAndFonts(in);
        TFrmSelPas again(m_books, m_names);
        again.loadBookmarks(read.bookmarks);
        QCOMPARE(again.bookmarks().size(), 10);
        QCOMPARE(again.bookmarks()[0].bcv.passage.Verse, qint16(12));
        QCOMPARE(again.bookmarks()[9].bcv.passage.Verse, qint16(3));
        QCOMPARE(again.bookmarks()[0].bcv.passage.Bka, QStringLiteral("Mar"));
        QCOMPARE(int(again.bookmarks()[1].bcv.passage.Bnr), 2);
        QCOMPARE(again.bookmarkList->count(), 10);
    }

    // An entry without a book code ends the saved list.
    void emptyBookmarkEndsTheList()
    {
        s->loadBookmarks({at("MAT", 1, 1), at("MAT", 1, 2), TPassageRef{}, at("MAT", 1, 4)});
        QCOMPARE(s->bookmarks().size(), 2);
    }

    void bookmarkTextComesFromTheFirstTranslation()
    {
        QTemporaryDir dir;
        test::TranslationFixture t(QStringLiteral("KJV"));
        t.book("MAT", "Matthew", "Mat")
            .chapter(1)
            .verse(1, "The book.")
            .verse(2, "Abraham begat Isaac.");
        QVERIFY(test::writeTranslation(dir.path(), t));
        TCalcpos books;
        books.setDir(dir.path() + "/KJV.t/");
        books.setName("KJV");
        QCOMPARE(int(books.Init()), 0);
        TWordGP gp(1, books);
        gp.setDir(books.Dir());
        gp.setName("KJV");
        QVERIFY(gp.init());
        QCOMPARE(TFrmSelPas::translationVerseText(gp, books, at("MAT", 1, 2)),
                 QStringLiteral("Abraham begat Isaac."));
        QCOMPARE(TFrmSelPas::translationVerseText(gp, books, at("MAT", 1, 7)),
                 QStringLiteral("___"));
        QCOMPARE(TFrmSelPas::translationVerseText(gp, books, at("GEN", 1, 1)),
                 QStringLiteral("___"));
    }

    void floatingBoxes()
    {
        s->setFloatingCVbox(true);
        s->openTestament(Testament::New, QPoint(30, 20));
        QVERIFY(!s->bookmarkList->isVisible());
        QVERIFY(!s->chapterList->isVisible());
        s->chooseBook(0);
        QVERIFY(s->chapterList->isVisible());
        QVERIFY(s->chapterList->x() > s->bookList->x());
        // only the chapters: the first chapter's verses would cover them
        QVERIFY(!s->verseList->isVisible());
        s->chooseChapter(2);
        QVERIFY(s->verseList->isVisible());
        QVERIFY(s->verseList->x() > s->chapterList->x());
        QCOMPARE(s->verseList->count(), 13);
        // a book of one chapter goes straight on to the verses
        s->chooseBook(1);
        QVERIFY(!s->chapterList->isVisible());
        QVERIFY(s->verseList->isVisible());
    }

    void passageMenuAndMenuBar()
    {
        QMainWindow main;
        TFrmSelPas *sel = new TFrmSelPas(m_books, m_names, &main);
        sel->installMenuBar(main.menuBar());
        main.show();
        QCOMPARE(sel->act_OT->text(), QStringLiteral(" &OT "));
        QVERIFY(main.menuBar()->actions().contains(sel->act_BookMarks));
        QCOMPARE(sel->TimerMenu.interval(), 10);
        sel->selectorPurpose = PurposePrintRange;
        sel->act_NT->trigger();
        QCOMPARE(sel->selectorPurpose, int(PurposeNavigate));
        QCOMPARE(sel->shownList(), TFrmSelPas::Shown::NewTestament);
        // from the passage menu the owner's purpose stays
        sel->selectorPurpose = PurposeCountRange;
        sel->pmPassage->actions()[0]->trigger();
        QCOMPARE(sel->selectorPurpose, int(PurposeCountRange));
        QCOMPARE(sel->shownList(), TFrmSelPas::Shown::OldTestament);
    }

    // A press on " &NT " opens the selector before the button is released, and the release
    // does not open it a second time.
    void menuBarPressOpensAtOnce()
    {
        QMainWindow main;
        TFrmSelPas *sel = new TFrmSelPas(m_books, m_names, &main);
        sel->installMenuBar(main.menuBar());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QMenuBar *bar = main.menuBar();
        const QPoint at = bar->actionGeometry(sel->act_NT).center();
        QSignalSpy triggered(sel->act_NT, &QAction::triggered);
        QCursor::setPos(bar->mapToGlobal(at));
        QTest::mouseMove(bar, at);
        QTRY_VERIFY(sel->TimerMenu.isActive());
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        QTRY_VERIFY(sel->isVisible());
        QCOMPARE(sel->shownList(), TFrmSelPas::Shown::NewTestament);
        sel->hide();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        QTest::qWait(20);
        QVERIFY(!sel->isVisible());
        QVERIFY(triggered.size() >= 1);
    }

    void escapeClosesOtherKeysGoToTheMainWindow()
    {
        s->openTestament(Testament::New, QPoint(30, 20));
        QSignalSpy forwarded(s.get(), &TFrmSelPas::keyForwarded);
        QTest::keyClick(s->verseList, Qt::Key_F10);
        QCOMPARE(forwarded.size(), 1);
        QCOMPARE(forwarded.first().first().toInt(), int(Qt::Key_F10));
        QTest::keyClick(s->bookList, Qt::Key_Escape);
        QVERIFY(!s->isVisible());
    }

    void rangePanel()
    {
        TRangePanel r;
        QSignalSpy valid(&r, &TRangePanel::OnTestValid);
        QSignalSpy pressed(&r, &TRangePanel::OnStaticTextMouseDown);
        QCOMPARE(r.activeBox(), int(TRangePanel::StartBox));
        TPassageRef a = at("MAT", 5, 3);
        a.Bka = "Mat";
        r.setPassage(a);
        QCOMPARE(r.valueBox(0)->text(), QStringLiteral(" Mat 5 : 3"));
        QCOMPARE(r.activeBox(), int(TRangePanel::EndBox));
        QCOMPARE(r.valueBox(1)->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(r.valueBox(0)->palette().color(QPalette::Window) != QColor(Qt::white) ||
                r.palette().color(QPalette::Window) == QColor(Qt::white));
        r.setPassage(at("MAT", 7, 29));
        QCOMPARE(r.valueBox(1)->text(), QStringLiteral(" MAT 7 : 29"));
        QCOMPARE(label(r.endPassage()), QStringLiteral("MAT 7:29"));
        QCOMPARE(r.activeBox(), int(TRangePanel::StartBox));
        QCOMPARE(valid.size(), 2);
        QTest::mouseClick(r.valueBox(1), Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(r.activeBox(), int(TRangePanel::EndBox));

        r.resize(400, 70);
        r.setHorizontal(true);
        QCOMPARE(r.valueBox(0)->y(), r.valueBox(1)->y());
        r.setHorizontal(false);
        QCOMPARE(r.valueBox(0)->y(), 20);
        QCOMPARE(r.valueBox(1)->y(), 40);
        QCOMPARE(r.valueBox(0)->x(), r.valueBox(1)->x());
    }
};

QTEST_MAIN(TestFrmSelPas)
#include "tst_frmselpas.moc"
