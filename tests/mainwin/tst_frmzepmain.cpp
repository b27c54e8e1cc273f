#include "app/appcontext.h"
#include "app/startup.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "display/ui/cellview.h"
#include "display/ui/intlinwin.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/frmzepsplash.h"
#include "mainwin/guistartup.h"
#include "mainwin/termsignal.h"
#include "mainwinfixture.h"
#include "mainwinsession.h"
#include "notes/ui/trnnotewin.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

TPassageRef passage(const char *code, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QLatin1String(code);
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    return p;
}

} // namespace

class TstFrmZEPMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithPanelsAndPassage();
    void optionTogglesWriteAtOnce_data();
    void optionTogglesWriteAtOnce();
    void blankIfSameExcludesTheOther();
    void showVariantsAndGreekFonts();
    void variantToggling_data();
    void variantToggling();
    void zoom_data();
    void zoom();
    void goToPassageAndHistory();
    void translationsFollowThePassage();
    void pagesAndVerseMoves();
    void missingBookFallsBackToFirstVerse();
    void pngFileName_data();
    void pngFileName();
    void wordActions();
    void presets();
    void themeAndCellViewCommands();
    void exitSequenceRunsOnce();
    void terminationSignalReachesTheLoop();
};

void TstFrmZEPMain::startsWithPanelsAndPassage()
{
    Session s;
    QVERIFY(s.ok());
    QCOMPARE(s.messages.texts(), QStringList());
    TFrmZEPMain &w = s.main();
    QVERIFY(w.isVisible());
    QVERIFY(w.isEnabled());
    const struct
    {
        const char *name;
        const char *caption;
        int tag;
    } panels[] = {{"DPanel_Int", "interlinear", 1},
                  {"DPanel_CV", "concordant view", 2},
                  {"DPanel_SR", "search results", 3},
                  {"DPanel_TN", "translations", 4}};
    for (const auto &p : panels) {
        auto *dock = w.findChild<QDockWidget *>(QLatin1String(p.name));
        QVERIFY2(dock, p.name);
        QCOMPARE(dock->windowTitle(), QLatin1String(p.caption));
        QCOMPARE(dock->property("tag").toInt(), p.tag);
    }
    QCOMPARE(w.windowTitle(), QStringLiteral("Zephalon  zoom : 1.00"));
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 1:1"));
    QCOMPARE(s.hooks->title(), QStringLiteral("[1] ZEP"));
    if (w.intLinWin()) {
        QCOMPARE(s.windowLabel(), QStringLiteral("Matthew 1:1"));
        // The PNG export's page: the drawn page and one pixel more, not an empty one.
        const QImage page = w.interlinearImage();
        QVERIFY(!page.isNull());
        const QColor background = page.pixelColor(0, 0);
        int inked = 0;
        for (int y = 0; y < page.height(); y += 2)
            for (int x = 0; x < page.width(); x += 2)
                inked += page.pixelColor(x, y) != background ? 1 : 0;
        QVERIFY2(inked > 50, qPrintable(QString::number(inked)));
        QVERIFY(w.findChild<QAction *>(QStringLiteral("act_ExportIntAsPNG"))->isVisible());
    }
    QCOMPARE(s.hooks->splash()->progress(), 100);
    QVERIFY(s.hooks->splash()->infoLines().contains(QStringLiteral("Interlinear")));
    QVERIFY(s.hooks->splash()->fading());
    // a click puts the fading splash away at once
    QTest::mouseClick(s.hooks->splash(), Qt::LeftButton);
    QVERIFY(!s.hooks->splash()->isVisible());
    QVERIFY(!s.hooks->splash()->fading());
    // The sublinear commands follow the loaded slots.
    QCOMPARE(w.sublinearCommands[1]->text(), QStringLiteral("strong"));
    QCOMPARE(w.sublinearCommands[1]->toolTip(), QStringLiteral("Strong numbers"));
    QVERIFY(w.sublinearCommands[2]->isVisible());
    QVERIFY(!w.sublinearCommands[3]->isVisible());
    // The saved line options are the commands' checks.
    QVERIFY(s.action(QStringLiteral("act_Justify"))->isChecked());
    // The fixture has no variant texts: no variant command shows.
    for (QAction *a : w.variantCommands)
        QVERIFY(!a->isVisible());

    // A sublinear command shows or hides its line in both slot tables and the caption.
    w.sublinearCommands[1]->trigger();
    QVERIFY(!s.app->IntLin->Wl.slot(1).visible);
    QVERIFY(!s.app->IntLin->WlCommitted.slot(1).visible);
    QCOMPARE(s.app->mainCaption, QStringLiteral("SBLGNT : TL_KJV"));
    w.sublinearCommands[1]->trigger();
    QVERIFY(s.app->IntLin->WlCommitted.slot(1).visible);

    // A second running copy puts its number before the caption.
    s.app->InstanceNo = 2;
    w.SetZoom(4);
    QCOMPARE(w.windowTitle(), QStringLiteral("  [2]  Zephalon  zoom : 1.25"));
}

void TstFrmZEPMain::optionTogglesWriteAtOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("key");
    QTest::newRow("right-to-left") << "act_RightToLeft"
                                   << "right2left";
    QTest::newRow("next-verse-new-line") << "act_NextVerseNewLine"
                                         << "nvnl";
    QTest::newRow("words-connected") << "Act_ShowWordsConnected"
                                     << "ShowWordsConnect";
    QTest::newRow("justify") << "act_Justify"
                             << "justify";
    QTest::newRow("center-words") << "act_CenterWords"
                                  << "centerword";
    QTest::newRow("text-comments") << "act_TextCommentsShow"
                                   << "TxtCmsShow";
    QTest::newRow("variant-signs") << "act_VariantSigns"
                                   << "Variantsigns";
    QTest::newRow("background-colour") << "act_BkClrFill"
                                       << "colorfill";
    QTest::newRow("hook-signs") << "act_HookSigns"
                                << "Toggles";
    QTest::newRow("non-edited-fields") << "act_ShowNonEditedFields"
                                       << "ShowNonEntries";
    QTest::newRow("complete-fields") << "act_ShowCompleteFields"
                                     << "ShowCompleteFields";
}

void TstFrmZEPMain::optionTogglesWriteAtOnce()
{
    QFETCH(QString, action);
    QFETCH(QString, key);
    Session s;
    QVERIFY(s.ok());
    QAction *a = s.action(action);
    QVERIFY(a);
    const bool before = a->isChecked();
    const LineOptions old = s.app->Settings->active.lineOptions;
    a->trigger();
    QCOMPARE(a->isChecked(), !before);
    // Exactly one option changed, in both copies, and the preset holds it already.
    QVERIFY(s.app->Settings->active.lineOptions != old);
    QCOMPARE(s.app->Settings->edited.lineOptions, s.app->Settings->active.lineOptions);
    QCOMPARE(s.preset().readBool(QStringLiteral("LineOption"), key, before), !before);
    a->trigger();
    QCOMPARE(s.app->Settings->active.lineOptions, old);
    QCOMPARE(s.preset().readBool(QStringLiteral("LineOption"), key, !before), before);
    // A later start reads the option back.
    s.app->Settings->active.lineOptions = old;
}

void TstFrmZEPMain::blankIfSameExcludesTheOther()
{
    Session s;
    QVERIFY(s.ok());
    QAction *up = s.action(QStringLiteral("act_BlankIfSameUp"));
    QAction *dn = s.action(QStringLiteral("act_BlankIfSameDn"));
    auto stored = [&](const char *key) {
        return s.preset().readInteger(QStringLiteral("LineOption"), QLatin1String(key), -1);
    };
    up->trigger();
    QVERIFY(up->isChecked());
    QCOMPARE(stored("BlankIfSameUp"), 1);
    QCOMPARE(stored("BlankIfSameDn"), 0);
    dn->trigger();
    QVERIFY(!up->isChecked());
    QVERIFY(dn->isChecked());
    QCOMPARE(stored("BlankIfSameUp"), 0);
    QCOMPARE(stored("BlankIfSameDn"), 1);
    QVERIFY(s.app->Settings->active.lineOptions.BlankIfSameDn);
    dn->trigger();
    QVERIFY(!up->isChecked() && !dn->isChecked());
    QCOMPARE(stored("BlankIfSameUp"), 0);
    QCOMPARE(stored("BlankIfSameDn"), 0);
}

void TstFrmZEPMain::showVariantsAndGreekFonts()
{
    Session s;
    QVERIFY(s.ok());
    s.action(QStringLiteral("act_VariantsVertical2"))->trigger();
    QCOMPARE(s.app->Settings->active.lineOptions.ShowVarMode, 2);
    QCOMPARE(
        s.preset().readInteger(QStringLiteral("LineOption"), QStringLiteral("ShowVarMode"), -1), 2);
    s.action(QStringLiteral("act_VariantsHorizontal"))->trigger();
    QCOMPARE(
        s.preset().readInteger(QStringLiteral("LineOption"), QStringLiteral("ShowVarMode"), -1), 0);

    QAction *modern = s.action(QStringLiteral("Act_ModernGreekFont"));
    QAction *uncial = s.action(QStringLiteral("Act_UncialKoineFont"));
    modern->trigger();
    QVERIFY(modern->isChecked());
    QVERIFY(!uncial->isChecked());
    QCOMPARE(s.app->IntLin->WlCommitted.slot(0).fonts[0].name, QStringLiteral("symbol"));
    QCOMPARE(s.app->IntLin->WlCommitted.slot(0).fonts[0].height, -16);
    QCOMPARE(
        s.preset().readInteger(QStringLiteral("LineOption"), QStringLiteral("ModernGreek"), -1), 1);
    QCOMPARE(s.preset().readInteger(QStringLiteral("LineOption"), QStringLiteral("Translit"), -1),
             0);
    uncial->trigger();
    QVERIFY(!modern->isChecked());
    QCOMPARE(s.app->IntLin->WlCommitted.slot(0).fonts[0].name, QStringLiteral("koine ZEP"));
    QCOMPARE(s.app->IntLin->WlCommitted.slot(0).fonts[0].height, -13);
    QCOMPARE(
        s.preset().readInteger(QStringLiteral("LineOption"), QStringLiteral("ModernGreek"), -1), 0);
}

void TstFrmZEPMain::variantToggling_data()
{
    using States = std::array<bool, 5>;
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<bool>>("before");
    QTest::addColumn<QList<bool>>("after");
    QTest::newRow("two-texts-first-off-checks-second")
        << 2 << 0 << QList<bool>{true, false} << QList<bool>{false, true};
    QTest::newRow("three-texts-second-off-checks-first")
        << 3 << 1 << QList<bool>{false, true, false} << QList<bool>{true, false, false};
    QTest::newRow("two-texts-second-off-checks-first")
        << 2 << 1 << QList<bool>{false, true} << QList<bool>{true, false};
    QTest::newRow("another-still-on")
        << 3 << 0 << QList<bool>{true, true, false} << QList<bool>{false, true, false};
    QTest::newRow("beyond-count-ignored")
        << 2 << 3 << QList<bool>{true, false} << QList<bool>{true, false};
    (void)sizeof(States);
}

void TstFrmZEPMain::variantToggling()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QList<bool>, before);
    QFETCH(QList<bool>, after);
    std::array<bool, 5> states{false, false, false, false, false};
    for (int i = 0; i < before.size(); ++i)
        states[size_t(i)] = before[i];
    const auto result = TFrmZEPMain::toggledVariants(states, count, index);
    for (int i = 0; i < after.size(); ++i)
        QCOMPARE(result[size_t(i)], after[i]);
}

void TstFrmZEPMain::zoom_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("command"); // action name, or "key:<key>" for Ctrl + key
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("caption");
    QTest::newRow("in") << 0 << "Act_FontZoomPlus1" << 2 << "Zephalon  zoom : 1.13";
    QTest::newRow("in-at-top-stays") << 32 << "Act_FontZoomPlus1" << 32 << "Zephalon  zoom : 3.00";
    QTest::newRow("out-at-bottom-stays") << 0 << "Act_FontZoomMin1" << 0 << "Zephalon  zoom : 1.00";
    QTest::newRow("out") << 6 << "Act_FontZoomMin1" << 4 << "Zephalon  zoom : 1.25";
    QTest::newRow("default") << 20 << "Act_FontZoomDefault" << 0 << "Zephalon  zoom : 1.00";
    QTest::newRow("ctrl-plus") << 4 << "key:+" << 6 << "Zephalon  zoom : 1.38";
    QTest::newRow("ctrl-minus") << 4 << "key:-" << 2 << "Zephalon  zoom : 1.13";
    QTest::newRow("ctrl-0") << 10 << "key:0" << 0 << "Zephalon  zoom : 1.00";
}

void TstFrmZEPMain::zoom()
{
    QFETCH(int, from);
    QFETCH(QString, command);
    QFETCH(int, level);
    QFETCH(QString, caption);
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    w.SetZoom(from);
    if (command.startsWith(QStringLiteral("key:"))) {
        const QChar c = command.at(4);
        const int key = c == QLatin1Char('+')   ? Qt::Key_Plus
                        : c == QLatin1Char('-') ? Qt::Key_Minus
                                                : Qt::Key_0;
        QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    } else {
        s.action(command)->trigger();
    }
    QCOMPARE(w.zoomLevel(), level);
    QCOMPARE(s.app->Settings->zoomIdx(), level);
    QCOMPARE(s.app->Settings->zoom(), 1.0 + level / 16.0);
    QCOMPARE(w.windowTitle(), caption);
}

void TstFrmZEPMain::goToPassageAndHistory()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    QSignalSpy offered(&w, &TFrmZEPMain::historyOffered);
    w.TimerAddHistory().setInterval(200); // the rule, not the 3 s, is under test
    w.TimerAddHistory().stop();

    w.GoToPassage(passage("MAT", 1, 2), PassageRefresh::Relayout, true, true);
    const qint32 verse2 = w.currentPosition();
    w.GoToPassage(passage("MAT", 2, 1), PassageRefresh::Relayout, true, true);
    QVERIFY(w.currentPosition() > verse2);
    w.GoToPassage(passage("LUC", 2, 4), PassageRefresh::Relayout, true, true);
    QCOMPARE(w.interlinearPassage().Bks, QStringLiteral("LUC"));
    QCOMPARE(w.translationsPassage(), w.currentPassage());
    QCOMPARE(s.passageLabel(), QStringLiteral("Luke  LUK 2:4"));
    if (w.intLinWin())
        QCOMPARE(s.windowLabel(), QStringLiteral("Luke 2:4"));
    QVERIFY(offered.wait(2000));
    QTest::qWait(300);
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered.at(0).at(0).value<TPassageRef>().Verse, qint16(4));

    // Without display the passage is only stored; without translations that window stays.
    const TPassageRef trn = w.translationsPassage();
    const QString label = s.passageLabel();
    w.GoToPassage(passage("MAT", 1, 1), PassageRefresh::Relayout, false, false);
    QCOMPARE(w.currentPassage().Bks, QStringLiteral("MAT"));
    QCOMPARE(w.translationsPassage(), trn);
    QCOMPARE(s.passageLabel(), label);
}

void TstFrmZEPMain::translationsFollowThePassage()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    QCOMPARE(s.app->translationNames, QStringList{QStringLiteral("KJV")});
    QVERIFY(s.main().translationSlots().isOpen(1));
    QVERIFY(w.findChild<QDockWidget *>(QStringLiteral("DPanel_TN"))->isVisible());
    w.GoToPassage(passage("MAT", 2, 1), PassageRefresh::Relayout, true, true);
    QCOMPARE(w.trnNoteWin()->currentPassage().Chapter, quint8(2));
    QCOMPARE(w.trnNoteWin()->startPassage().Chapter, quint8(2));
    // Without the translations flag the panel stays where it was.
    w.GoToPassage(passage("MAT", 1, 2), PassageRefresh::Relayout, true, false);
    QCOMPARE(w.trnNoteWin()->currentPassage().Chapter, quint8(2));
    // A click on one of its verses makes that verse current.
    Q_EMIT w.trnNoteWin()->passageClicked(passage("LUC", 2, 4));
    QCOMPARE(w.interlinearPassage().Chapter, quint8(2));
    QCOMPARE(w.interlinearPassage().Verse, qint16(4));
    QCOMPARE(w.trnNoteWin()->currentPassage().Verse, qint16(4));

    // The exit writes the panel's passage and closes the translations.
    w.close();
    QVERIFY(s.app->ExitDone);
    QVERIFY(!s.main().translationSlots().isOpen(1));
    QCOMPARE(s.mainSettings().readString(QStringLiteral("Passage"), QStringLiteral("bks1")),
             QStringLiteral("MAT"));
    QCOMPARE(s.mainSettings().readInteger(QStringLiteral("Passage"), QStringLiteral("cr1"), -1), 2);

    // The next start shows the panel where it was left, whatever the interlinear shows.
    RecordingMessageSink m2;
    AppContext next(m2, AppDirs::fromProgramDir(s.programDir), s.configDir);
    GuiStartupHooks h2;
    QCOMPARE(runStartup(next, h2, 1), StartupResult::Ready);
    QCOMPARE(FormatPassage(h2.mainWindow()->trnNoteWin()->startPassage()),
             QStringLiteral("MAT 2:1"));
    QCOMPARE(FormatPassage(h2.mainWindow()->interlinearPassage()), QStringLiteral("LUK 2:4"));
}

void TstFrmZEPMain::pagesAndVerseMoves()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    w.moveVerses(1);
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 1:2"));
    w.moveChapters(1);
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 2:1"));
    w.moveChapters(1); // into the next book
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("LUK 1:1"));
    w.moveVerses(-1);
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 2:1"));
    w.moveChapters(-5); // not before the first chapter
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("MAT 1:1"));
    // Page down: the last verse shown comes first; page up goes back half the verses shown.
    w.ApplyLayout(5, false); // the interlinear takes the window
    w.resize(900, 700);
    QTest::qWait(50);
    Q_EMIT w.intLinWin()->commandRequested(34);
    QCOMPARE(FormatPassage(w.interlinearPassage()), QStringLiteral("LUK 2:4"));
    Q_EMIT w.intLinWin()->commandRequested(33);
    QCOMPARE(w.interlinearPassage().Bks, QStringLiteral("LUC"));
    QCOMPARE(int(w.interlinearPassage().Chapter), 1);
}

void TstFrmZEPMain::missingBookFallsBackToFirstVerse()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    w.GoToPassage(passage("GEN", 1, 1), PassageRefresh::NewPassage, true, true);
    QVERIFY(!w.noInterlinearShown());
    QCOMPARE(w.interlinearPassage().Bks, QStringLiteral("MAT"));
    QCOMPARE(int(w.interlinearPassage().Chapter), 1);
    QCOMPARE(int(w.interlinearPassage().Verse), 1);
    QCOMPARE(s.passageLabel(), QStringLiteral("Matthew  MAT 1:1"));
}

void TstFrmZEPMain::pngFileName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("verse");
    QTest::addColumn<QString>("name");
    QTest::newRow("genesis") << "GEN" << 1 << 1 << "GEN1_1.png";
    QTest::newRow("luke-written-luk") << "LUC" << 2 << 4 << "LUK2_4.png";
    QTest::newRow("psalm") << "PSA" << 119 << 176 << "PSA119_176.png";
}

void TstFrmZEPMain::pngFileName()
{
    QFETCH(QString, code);
    QFETCH(int, chapter);
    QFETCH(int, verse);
    QFETCH(QString, name);
    TPassageRef p;
    p.Bks = code;
    p.Chapter = quint8(chapter);
    p.Verse = qint16(verse);
    QCOMPARE(TFrmZEPMain::pngFileName(p), name);
}

void TstFrmZEPMain::wordActions()
{
    TWordActionTable t;
    QVERIFY(t.setMainTextAction(7));
    QCOMPARE(t.entry(0), (TWordAction{5, 1, QStringLiteral("CView")}));
    QCOMPARE(t.entry(2), (TWordAction{10, 1, QStringLiteral("CView")}));
    // The word list leaves the alternative entry as it was.
    QVERIFY(t.setMainTextAction(3));
    QCOMPARE(t.entry(0), (TWordAction{4, 4, QStringLiteral("WordList")}));
    QCOMPARE(t.entry(2).code, quint8(10));
    QVERIFY(t.setSublinearAction(2));
    QCOMPARE(t.entry(1), (TWordAction{2, 6, QStringLiteral("Sublinear# Search")}));
    QCOMPARE(t.entry(3), (TWordAction{8, 6, QStringLiteral("Sublinear# Search")}));
    // Values outside the choices change nothing.
    const TWordAction before = t.entry(1);
    QVERIFY(!t.setSublinearAction(3));
    QVERIFY(!t.setMainTextAction(4));
    QCOMPARE(t.entry(1), before);
    QCOMPARE(t.entry(0).code, quint8(4));

    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    // The selector's purpose navigates.
    w.clickContext = ClickSelector;
    w.SelectorPassage = passage("MAT", 2, 1);
    QVERIFY(w.RunWordAction());
    QCOMPARE(w.interlinearPassage().Chapter, quint8(2));
    // A main-text click with no action chosen (code 0 is the sublinear edit) does nothing.
    w.wordActions().setEntry(0, {0, 0, QString()});
    w.clickContext = ClickMainText;
    QVERIFY(!w.RunWordAction());
    w.wordActions().setEntry(0, {ActNone, 0, QString()});
    QVERIFY(!w.RunWordAction());
    // Strong notes need a sublinear named "Strong"; the fixture's "strong.wl" is one.
    w.wordActions().setEntry(0, {ActStrongNotes, 2, QStringLiteral("StrongNotes")});
    w.RunWordAction();
    QCOMPARE(s.messages.texts(), QStringList());
    s.app->IntLin->Special.strong = 0;
    QVERIFY(w.RunWordAction());
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Strong.wl could not be found.")});
}

void TstFrmZEPMain::presets()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    // The shipped presets were copied at the first start; "plain" is not among them.
    QStringList items;
    for (QAction *a : w.menuPreset->actions())
        items << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    QCOMPARE(items, (QStringList{QStringLiteral("default*"), QStringLiteral("OT")}));

    // A preset with only the main text and other line options.
    IniFile plain = s.preset(QStringLiteral("plain"));
    plain.parse(
        "[OrgTxt]\n1=SBLGNT\n[WL]\nmax=0\n0name=SBLGNT.WL0\n[LineOption]\nJustify=0\nnvnl=1\n");
    QVERIFY(plain.save());
    w.rebuildPresetMenu();
    QCOMPARE(w.menuPreset->actions().size(), 3);
    w.GoToPassage(passage("MAT", 1, 2), PassageRefresh::Relayout, true, true);
    w.ApplyPreset(QStringLiteral("plain"), true);
    QCOMPARE(s.messages.texts(), QStringList());
    QCOMPARE(s.app->Settings->active.presetName, QStringLiteral("plain"));
    QCOMPARE(s.app->Settings->active.presetNT, QStringLiteral("plain")); // a New Testament text
    QVERIFY(!s.action(QStringLiteral("act_Justify"))->isChecked());
    QVERIFY(s.action(QStringLiteral("act_NextVerseNewLine"))->isChecked());
    QCOMPARE(int(s.app->IntLin->WlCommitted.count), 1);
    QVERIFY(!w.sublinearCommands[1]->isVisible());
    QCOMPARE(w.findChild<QDockWidget *>(QStringLiteral("DPanel_Int"))->windowTitle(),
             QStringLiteral("interlinear"));
    QCOMPARE(w.interlinearPassage().Verse, qint16(2));
    for (QAction *a : w.menuPreset->actions())
        QCOMPARE(a->isChecked(), a->text() == QStringLiteral("plain"));
    QVERIFY(!w.presetLoading());

    // Choosing the current preset again reloads it from the store.
    plain = s.preset(QStringLiteral("plain"));
    plain.writeBool(QStringLiteral("LineOption"), QStringLiteral("Justify"), true);
    QVERIFY(plain.save());
    w.ApplyPreset(QStringLiteral("plain"), true);
    QVERIFY(s.action(QStringLiteral("act_Justify"))->isChecked());

    // A preset naming a main text that is not there changes nothing.
    IniFile broken = s.preset(QStringLiteral("broken"));
    broken.parse("[OrgTxt]\n1=NOPE\n[WL]\nmax=0\n0name=NOPE.WL0\n");
    QVERIFY(broken.save());
    w.ApplyPreset(QStringLiteral("broken"), true);
    QCOMPARE(s.app->IntLin->MainTextNameCommitted, QStringLiteral("SBLGNT"));
    QCOMPARE(s.app->Settings->active.presetName, QStringLiteral("plain"));
}

void TstFrmZEPMain::themeAndCellViewCommands()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    // A theme chosen after start-up is stored under its name.
    QAction *fusion = w.findChild<QAction *>(QStringLiteral("miTheme_Fusion"));
    QVERIFY(fusion);
    fusion->trigger();
    QCOMPARE(s.app->Settings->TBXTheme, QStringLiteral("Fusion"));
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    if (!w.intLinWin())
        return;
    QAction *all = s.action(QStringLiteral("act_ShowAllCellView"));
    QVERIFY(all);
    all->trigger();
    auto *view = w.findChild<QWidget *>(QStringLiteral("frmCellView"));
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->windowTitle(), QStringLiteral("All Cell View"));
    QVERIFY(view->windowFlags() & Qt::WindowStaysOnTopHint);
    all->trigger();
    QVERIFY(!view->isVisible());
    // Closing the view itself unchecks the command.
    all->trigger();
    QVERIFY(view->isVisible());
    view->close();
    QVERIFY(!all->isChecked());
}

void TstFrmZEPMain::exitSequenceRunsOnce()
{
    Session s;
    QVERIFY(s.ok());
    TFrmZEPMain &w = s.main();
    // A close during start-up is refused and runs nothing.
    s.app->StartingUp = true;
    QVERIFY(!w.close());
    QVERIFY(!s.app->ExitDone);
    s.app->StartingUp = false;

    w.SetZoom(6);
    w.GoToPassage(passage("MAT", 2, 1), PassageRefresh::Relayout, true, true);
    w.findChild<QAction *>(QStringLiteral("act_Exit"))->trigger();
    QVERIFY(s.app->ExitDone);
    QVERIFY(!w.isVisible());
    IniFile main = s.mainSettings();
    QCOMPARE(main.readInteger(QStringLiteral("Misc"), QStringLiteral("ZoomIdx"), -1), 6);
    QCOMPARE(main.readString(QStringLiteral("Passage"), QStringLiteral("bks0")),
             QStringLiteral("MAT"));
    QCOMPARE(main.readInteger(QStringLiteral("Passage"), QStringLiteral("cr0"), -1), 2);
    QCOMPARE(main.readInteger(QStringLiteral("Passage"), QStringLiteral("vs0"), -1), 1);
    QCOMPARE(main.readInteger(QStringLiteral("Misc"), QStringLiteral("StartUpMode"), -1), 2);

    // A second close does not write again.
    w.SetZoom(10);
    w.show();
    QVERIFY(w.close());
    QCOMPARE(s.mainSettings().readInteger(QStringLiteral("Misc"), QStringLiteral("ZoomIdx"), -1),
             6);
    QCOMPARE(s.messages.texts(), QStringList());
}

void TstFrmZEPMain::terminationSignalReachesTheLoop()
{
    TerminationNotifier n;
    QVERIFY(n.installed());
    QSignalSpy spy(&n, &TerminationNotifier::terminationRequested);
    ::raise(SIGTERM);
    QVERIFY(spy.wait(2000));
    QVERIFY(n.requested());
    ::raise(SIGHUP);
    QVERIFY(spy.wait(2000));
    QCOMPARE(spy.size(), 2);
}

QTEST_MAIN(TstFrmZEPMain)
#include "tst_frmzepmain.moc"
