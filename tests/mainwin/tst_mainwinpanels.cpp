#include "app/settings.h"
#include "core/inifile.h"
#include "mainwin/frmsettings.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/panellayouts.h"
#include "mainwinsession.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"

#include "search/search.h"
#include "search/ui/frmsearch.h"
#include "search/ui/frmsearchtext.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"

#include "navigation/passagehistory.h"
#include "navigation/ui/frmselpas.h"

#include "display/ui/cellview.h"
#include "display/ui/intlinwin.h"
#include "mainwin/wordactions.h"
#include "notes/ui/frmmemo.h"
#include "notes/ui/frmsnote.h"
#include "print/ui/frmprint.h"
#include "tools/ui/frmbackup.h"
#include "tools/ui/frmedit.h"
#include "tools/ui/frmeximport.h"
#include "tools/ui/frmlogview.h"
#include <QComboBox>

#include <QDockWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace zep;
using namespace zep::test;

class TstMainWinPanels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutCommands_data();
    void layoutCommands();
    void translationsBackInTheRightDock();
    void panelButtonsStackTheDock();
    void saveResetAndStore();
    void searchListsHitsAndMovesToThem();
    void passageSelectorBookmarksAndHistory();
    void formsFromCommandsKeysAndWords();
};

void TstMainWinPanels::layoutCommands_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("translationsShown");
    QTest::addColumn<bool>("resultsMinimized");
    QTest::newRow("layout-1") << "miLM_STD"
                              << "sbtn_STD" << 1 << true << true;
    QTest::newRow("layout-2") << "miLM_TRN"
                              << "sbtn_TRN" << 2 << true << true;
    QTest::newRow("concordant-view") << "miLM_CV"
                                     << "sbtn_CV" << 3 << false << true;
    QTest::newRow("search-results") << "miLM_SR"
                                    << "sbtn_SR" << 4 << false << false;
    QTest::newRow("interlinear") << "miLM_INT"
                                 << "sbtn_INT" << 5 << false << true;
}

void TstMainWinPanels::layoutCommands()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, button);
    QFETCH(int, number);
    QFETCH(bool, translationsShown);
    QFETCH(bool, resultsMinimized);
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    // The other layout first, so that the command really switches.
    w.ApplyLayout(number == 1 ? 2 : 1, false);
    QVERIFY(s.action(menuItem) && s.action(button));
    s.action(menuItem)->trigger();
    QCOMPARE(w.currentLayout(), number);
    QCOMPARE(s.app->Settings->DpanelMode, number);
    for (const char *name : {"miLM_STD", "miLM_TRN", "miLM_CV", "miLM_SR", "miLM_INT", "sbtn_STD",
                             "sbtn_TRN", "sbtn_CV", "sbtn_SR", "sbtn_INT"}) {
        const QString n = QLatin1String(name);
        QCOMPARE(s.action(n)->isChecked(), n == menuItem || n == button);
    }
    QCOMPARE(!w.DPanel_TN->isHidden(), translationsShown);
    QVERIFY(!w.DPanel_Int->isHidden());
    QVERIFY(!w.DPanel_SR->isHidden());
    QCOMPARE(w.panelState(PanelSR).minimized, resultsMinimized);
    QTRY_COMPARE(w.DPanel_SR->height() == kCollapsedHeight, resultsMinimized);
    // The button does the same as the menu item.
    w.ApplyLayout(number == 1 ? 2 : 1, false);
    s.action(button)->trigger();
    QCOMPARE(w.currentLayout(), number);
}

void TstMainWinPanels::translationsBackInTheRightDock()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    w.resize(1400, 800);
    s.action(QStringLiteral("miLM_CV"))->trigger();
    QVERIFY(w.DPanel_TN->isHidden());
    s.action(QStringLiteral("miLM_STD"))->trigger();
    QVERIFY(!w.DPanel_TN->isHidden());
    QCOMPARE(w.dockWidgetArea(w.DPanel_TN), Qt::RightDockWidgetArea);
    QTRY_VERIFY(qAbs(w.DPanel_TN->width() - 250) <= 8);
    // Layout 2 stacks it in the client dock with the interlinear.
    s.action(QStringLiteral("miLM_TRN"))->trigger();
    QCOMPARE(w.dockWidgetArea(w.DPanel_TN), w.dockWidgetArea(w.DPanel_Int));
}

void TstMainWinPanels::panelButtonsStackTheDock()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    w.resize(1400, 800);
    s.action(QStringLiteral("miLM_SR"))->trigger(); // interlinear and open results, one dock
    QTest::qWait(20);
    auto *srMin = w.findChild<QToolButton *>(QStringLiteral("DPanel_SR_min"));
    auto *intMin = w.findChild<QToolButton *>(QStringLiteral("DPanel_Int_min"));
    auto *intMax = w.findChild<QToolButton *>(QStringLiteral("DPanel_Int_max"));
    QVERIFY(srMin && intMin && intMax);
    // A taller window: the interlinear keeps its height, the results take the growth.
    const int srBefore = w.DPanel_SR->height();
    const int intBefore = w.DPanel_Int->height();
    w.resize(1400, 1000);
    QTRY_VERIFY(w.DPanel_SR->height() > srBefore + 150);
    QVERIFY(w.DPanel_Int->height() - intBefore < (w.DPanel_SR->height() - srBefore) / 4);

    srMin->click();
    QVERIFY(w.panelState(PanelSR).minimized);
    QTRY_COMPARE(w.DPanel_SR->height(), kCollapsedHeight);
    // The last open panel of the dock cannot be minimized.
    intMin->click();
    QVERIFY(!w.panelState(PanelInt).minimized);
    srMin->click(); // restores
    QVERIFY(!w.panelState(PanelSR).minimized);
    QTRY_VERIFY(w.DPanel_SR->height() > kCollapsedHeight);

    const int intHeight = w.DPanel_Int->height();
    const int srHeight = w.DPanel_SR->height();
    intMax->click();
    QVERIFY(w.panelState(PanelInt).maximized);
    QTRY_COMPARE(w.DPanel_SR->height(), kCollapsedHeight);
    // Minimizing is refused while maximized; restoring gives the heights back.
    intMin->click();
    QVERIFY(!w.panelState(PanelInt).minimized);
    intMax->click();
    QVERIFY(!w.panelState(PanelInt).maximized);
    QTRY_VERIFY(qAbs(w.DPanel_Int->height() - intHeight) <= 8);
    QVERIFY(qAbs(w.DPanel_SR->height() - srHeight) <= 8);

    // Space puts the layout back as saved; typed into a text field it stays a space.
    srMin->click();
    QVERIFY(w.panelState(PanelSR).minimized);
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(!w.panelState(PanelSR).minimized);
    srMin->click();
    auto *field = new QLineEdit(w.DPanel_Int);
    field->show();
    QTest::keyClick(field, Qt::Key_Space);
    QCOMPARE(field->text(), QStringLiteral(" "));
    QVERIFY(w.panelState(PanelSR).minimized);
}

void TstMainWinPanels::saveResetAndStore()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    s.action(QStringLiteral("miLM_TRN"))->trigger();
    QVERIFY(s.action(QStringLiteral("act_SaveLayout")) &&
            s.action(QStringLiteral("act_ResetLayout")));
    QCOMPARE(s.action(QStringLiteral("act_SaveLayout"))->text(),
             QStringLiteral("Save layout changes under selected layout  [S]"));
    QCOMPARE(w.layoutSlot(2), defaultLayoutSlot(2));
    w.StackPanels(PanelTN, StackMinimize, 0, true);
    QVERIFY(w.panelState(PanelTN).minimized);
    // Nothing reaches the slot before the save command.
    QVERIFY(!w.layoutSlot(2).panel(PanelTN).Minimized);
    s.action(QStringLiteral("act_SaveLayout"))->trigger();
    QVERIFY(w.layoutSlot(2).panel(PanelTN).Minimized);
    QVERIFY(w.layoutSlot(2).panel(PanelTN).visible);

    // The slots go to the settings with the window state, and read back the same.
    w.gatherWindowState();
    IniFile ini;
    sectionsToIni(s.app->Settings->panelSections, ini);
    QVERIFY(ini.readBool(QStringLiteral("PanelTrn2"), QStringLiteral("Minimized"), false));
    TLayoutSlot back = defaultLayoutSlot(2);
    readLayoutSlot(ini, 2, back);
    QCOMPARE(back, w.layoutSlot(2));

    // Another layout and back again: the saved state is applied.
    s.action(QStringLiteral("miLM_STD"))->trigger();
    QVERIFY(!w.panelState(PanelTN).minimized);
    s.action(QStringLiteral("miLM_TRN"))->trigger();
    QVERIFY(w.panelState(PanelTN).minimized);

    // Written at exit; the next start reads the saved slot and comes up in its layout.
    {
        Session other;
        QVERIFY(other.ok());
        other.action(QStringLiteral("miLM_TRN"))->trigger();
        other.main().StackPanels(PanelTN, StackMinimize, 0, true);
        other.action(QStringLiteral("act_SaveLayout"))->trigger();
        other.main().close();
        QVERIFY(other.app->ExitDone);
        QCOMPARE(other.mainSettings().readInteger(QStringLiteral("Misc"),
                                                  QStringLiteral("DpanelMode"), 0),
                 2);
        RecordingMessageSink m2;
        AppContext next(m2, AppDirs::fromProgramDir(other.programDir), other.configDir);
        GuiStartupHooks h2;
        QCOMPARE(runStartup(next, h2, 1), StartupResult::Ready);
        QCOMPARE(h2.mainWindow()->currentLayout(), 2);
        QVERIFY(h2.mainWindow()->layoutSlot(2).panel(PanelTN).Minimized);
        QVERIFY(h2.mainWindow()->panelState(PanelTN).minimized);
    }

    // The shipped defaults name no keys of layout 2: reset gives exactly the built-in table.
    s.action(QStringLiteral("act_ResetLayout"))->trigger();
    QCOMPARE(w.layoutSlot(2), defaultLayoutSlot(2));
    QVERIFY(!w.panelState(PanelTN).minimized);
    // The other slots stay; layout 1 ships with its two empty panels minimized.
    TLayoutSlot shipped1 = defaultLayoutSlot(1);
    shipped1.panel(PanelCV).Minimized = true;
    shipped1.panel(PanelSR).Minimized = true;
    QCOMPARE(w.layoutSlot(1), shipped1);
}

void TstMainWinPanels::searchListsHitsAndMovesToThem()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    QVERIFY(w.searchWindows());
    QCOMPARE(w.searchWindows()->results()->parentWidget(), w.DPanel_SR);
    QVERIFY(s.action(QStringLiteral("act_IntSearch")));
    QVERIFY(s.action(QStringLiteral("tb_Search")));
    TFrmSearch *form = w.searchWindows()->searchForm();
    s.action(QStringLiteral("act_IntSearch"))->trigger();
    QVERIFY(form->isVisible());
    QCOMPARE(form->page(), 1);
    s.action(QStringLiteral("act_TrnSearch"))->trigger();
    QCOMPARE(form->page(), 0);
    QCOMPARE(form->translations(), QStringList{QStringLiteral("KJV")});

    // Layout 2 keeps the results minimized: a search brings them up.
    s.action(QStringLiteral("miLM_TRN"))->trigger();
    QVERIFY(w.panelState(PanelSR).minimized);
    // The fixture's text ends in Luke.
    w.searchWindows()->matchForm()->setRange(QStringLiteral("MAT 1:1"), QStringLiteral("LUK 2:4"));
    form->queryLine()->setText(QStringLiteral("Joseph"));
    form->Search();
    QVERIFY2(s.messages.messages.isEmpty(), qPrintable(s.messages.texts().join(u'|')));
    TSrchResults *results = w.searchWindows()->results();
    QCOMPARE(w.searchWindows()->engine().HitCount, 1);
    QCOMPARE(results->verseRows().size(), 1);
    QVERIFY(results->verseRows().first().text.startsWith(QStringLiteral("Luk 2:4")));
    QVERIFY(!w.DPanel_SR->isHidden());
    QVERIFY(!w.panelState(PanelSR).minimized);

    // The first hit is shown at once; the panel goes back to it from elsewhere.
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("LUK 2:4"));
    TPassageRef elsewhere;
    elsewhere.Bks = QStringLiteral("MAT");
    elsewhere.Chapter = 2;
    elsewhere.Verse = 1;
    w.GoToPassage(elsewhere, PassageRefresh::Relayout, true, true);
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 2:1"));
    results->setCurrentHit(0);
    results->GoToCurrentHit();
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("LUK 2:4"));
    QCOMPARE(FormatPassage(w.currentPassage()), QStringLiteral("LUK 2:4"));

    // Maximizing the results steps through the hits from the tool bar instead of the history.
    w.findChild<QToolButton *>(QStringLiteral("DPanel_SR_max"))->click();
    QVERIFY(w.browseMode());
    QVERIFY(s.action(QStringLiteral("tb_SR_Back"))->isVisible());
    QVERIFY(!w.historyRecording);
    if (QAction *back = s.action(QStringLiteral("tb_Back")))
        QVERIFY(!back->isVisible());
    w.setBrowseMode(false);
    QVERIFY(!s.action(QStringLiteral("tb_SR_Back"))->isVisible());

    // F3 with the form shown hides the match form and keeps the search form up.
    form->hide();
    QTest::keyClick(&w, Qt::Key_F3);
    QVERIFY(form->isVisible());
}

void TstMainWinPanels::passageSelectorBookmarksAndHistory()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    TFrmSelPas *sel = w.passageSelector();
    QVERIFY(sel);
    for (const char *name :
         {"act_OT", "act_NT", "act_BookMarks", "tb_Back", "tb_Forward", "tb_SetBookmark"})
        QVERIFY2(w.findChild<QAction *>(QLatin1String(name)), name);
    s.action(QStringLiteral("act_NT"))->trigger();
    QVERIFY(sel->isVisible());
    QCOMPARE(sel->shownList(), TFrmSelPas::Shown::NewTestament);
    sel->chooseBook(0);
    sel->chooseChapter(1);
    sel->hoverVerse(0);
    QVERIFY(sel->Go());
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 2:1"));
    QVERIFY(!sel->isVisible());

    // F10 puts the passage on top of the bookmarks; they go to the settings at exit.
    w.DPanel_Int->widget()->setFocus();
    QTest::keyClick(&w, Qt::Key_F10);
    QVERIFY(!sel->bookmarks().isEmpty());
    w.gatherWindowState();
    QVERIFY(!s.app->Settings->bookmarks.isEmpty());
    QCOMPARE(FormatPassage(s.app->Settings->bookmarks.first()), QStringLiteral("MAT 2:1"));

    // Passages that stayed current are recorded; Back and Forward step through them.
    TPassageHistory *history = w.passageHistory();
    QVERIFY(history);
    Q_EMIT w.historyOffered(w.interlinearPassage());
    TPassageRef luke;
    luke.Bks = QStringLiteral("LUK");
    luke.Chapter = 2;
    luke.Verse = 4;
    w.GoToPassage(luke, PassageRefresh::NewPassage, true, true);
    Q_EMIT w.historyOffered(w.interlinearPassage());
    QVERIFY(s.action(QStringLiteral("tb_Back"))->isEnabled());
    s.action(QStringLiteral("tb_Back"))->trigger();
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 2:1"));
    s.action(QStringLiteral("tb_Forward"))->trigger();
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("LUK 2:4"));
}

void TstMainWinPanels::formsFromCommandsKeysAndWords()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    QVERIFY(w.strongNoteForm());
    QVERIFY(!w.strongNoteForm()->isVisible());
    QTest::keyClick(&w, Qt::Key_F8);
    QVERIFY(w.strongNoteForm()->isVisible());
    w.strongNoteForm()->hide();
    s.action(QStringLiteral("act_ShowMemo"))->trigger();
    QVERIFY(w.strongNoteForm()->isVisible());
    w.strongNoteForm()->hide();
    QVERIFY(s.action(QStringLiteral("act_Memo")));
    QTest::keyClick(&w, Qt::Key_F7);
    QVERIFY(w.memoWindow()->isVisible());
    // The settings dialog opens on the page its command names.
    s.action(QStringLiteral("act_SettingsColours"))->trigger();
    QVERIFY(w.settingsDialog() && w.settingsDialog()->isVisible());
    QCOMPARE(w.settingsDialog()->pages->currentIndex(), int(TfrmSettings::PageColors));
    w.settingsDialog()->reject();
    s.action(QStringLiteral("act_SettingsTexts"))->trigger();
    QCOMPARE(w.settingsDialog()->pages->currentIndex(), int(TfrmSettings::PageTexts));
    w.settingsDialog()->reject();
    for (const char *name : {"act_ExportTrnNote", "Act_ExportIntWlOrText", "act_Import"}) {
        s.action(QLatin1String(name))->trigger();
        QVERIFY2(w.exImportForm() && w.exImportForm()->isVisible(), name);
        w.exImportForm()->hide();
    }
    s.action(QStringLiteral("TBX_Backup"))->trigger();
    QVERIFY(w.backupForm() && w.backupForm()->isVisible());
    w.backupForm()->hide();
    // The log view lists the selected lines: the main text and the loaded sublinears.
    s.action(QStringLiteral("act_LogView"))->trigger();
    QVERIFY(w.logView() && w.logView()->isVisible());
    QCOMPARE(w.logView()->comboBox()->count(), 3);
    w.logView()->hide();
    QVERIFY(s.action(QStringLiteral("act_Print")));
    s.action(QStringLiteral("act_Print"))->trigger();
    QVERIFY(w.printForm()->isVisible());
    w.printForm()->hide();
    // Clicks on the first word of Matthew 1:1: its Greek word, then its Strong rendering.
    TCurrentWord word;
    word.cell = 0;
    word.row = 0;
    word.slot = 0;
    word.position = w.currentPosition();
    const int strong = s.app->IntLin->Special.strong;
    while (word.position < 8 && s.app->IntLin->CellText(strong, word.position).isEmpty())
        ++word.position; // past the verse marker
    w.wordActions().setMainTextAction(1);
    Q_EMIT w.intLinWin()->wordClicked(word);
    QVERIFY(w.strongNoteForm()->isVisible());
    QCOMPARE(w.strongNoteForm()->inputBox()->text(), QStringLiteral("976"));
    QVERIFY(w.parsingPopup());
    // Search: the search form on its "Interlinear" page.
    // Search: the word's rows in the cell view, the main text picked there, then the search
    // form on its "Interlinear" page.
    w.wordActions().setMainTextAction(2);
    word.slot = 0;
    while (s.app->IntLin->Gs.at(word.position) == 0)
        ++word.position; // the cell view shows words from code 1 on
    Q_EMIT w.intLinWin()->wordClicked(word);
    TfrmCellView *cells = w.ensureCellView();
    QVERIFY(cells && cells->isVisible());
    QCOMPARE(cells->windowTitle(), QStringLiteral("Search"));
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(0).center());
    QVERIFY(!cells->isVisible());
    QVERIFY(w.searchWindows()->searchForm()->isVisible());
    QCOMPARE(w.searchWindows()->searchForm()->page(), 1);
    // Concordant view: its panel comes up, in a layout that keeps it minimized too.
    s.action(QStringLiteral("miLM_TRN"))->trigger();
    QVERIFY(w.panelState(PanelCV).minimized);
    w.wordActions().setMainTextAction(7);
    Q_EMIT w.intLinWin()->wordClicked(word);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cells->rowBand(0).center());
    QVERIFY(!w.DPanel_CV->isHidden());
    QVERIFY(!w.panelState(PanelCV).minimized);
    QVERIFY(s.action(QStringLiteral("act_ExportCVAsPNG")));
    QVERIFY(!w.concordantImage().isNull());
    w.wordActions().setSublinearAction(1);
    word.row = 1;
    word.slot = strong;
    Q_EMIT w.intLinWin()->wordClicked(word);
    QVERIFY(w.editForm()->isVisible());
    // Another preset hides the forms that show words of the present texts.
    w.HideDependentToolWindows();
    QVERIFY(!w.editForm()->isVisible());
    QVERIFY(!w.strongNoteForm()->isVisible());
}

QTEST_MAIN(TstMainWinPanels)
#include "tst_mainwinpanels.moc"
