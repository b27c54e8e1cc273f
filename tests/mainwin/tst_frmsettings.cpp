#include "app/appcontext.h"
#include "app/startup.h"
#include "core/atomicfile.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "mainwin/frmsettings.h"
#include "mainwinfixture.h"
#include "textdb/intlin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace zep;
using namespace zep::test;

namespace {

// The main-window program directory (the Greek text "SBLGNT" with "strong" and "TL_KJV", the
// presets "default" and "OT") and a second main text "WLC" with the sublinear "morph", started
// headless; the store also holds a preset "Hebrew" for "WLC".
struct Program
{
    QTemporaryDir tmp;
    QString programDir = tmp.filePath(QStringLiteral("prog"));
    QString configDir = tmp.filePath(QStringLiteral("config"));
    RecordingMessageSink messages;
    std::unique_ptr<AppContext> app;
    StartupHooks hooks;
    bool started = false;

    Program()
    {
        if (!writeMainWindowProgramDir(programDir, qEnvironmentVariable("ZEP_SOURCE_DIR")))
            return;
        FixtureBuilder fb(programDir);
        StreamBuilder s;
        s.coverage(QStringLiteral("OT"));
        s.book(QStringLiteral("GEN"), QStringLiteral("Genesis"), QStringLiteral("Gen"))
            .chapter(1)
            .verse(1)
            .words({0, 1});
        WordListFixture main;
        main.entries = rings({{"bereshit"}, {"bara"}});
        main.id = QStringLiteral("WLC");
        main.desS = QStringLiteral("Hebrew Old Testament");
        SublinearFixture morph;
        morph.wordList.fileName = QStringLiteral("morph.wl");
        morph.wordList.desS = QStringLiteral("Morphology");
        morph.wordList.entries = rings({{"Ncfsa"}, {"Vqp3ms"}});
        if (!fb.writeMainText(QStringLiteral("WLC"), s, main, {morph}))
            return;
        app =
            std::make_unique<AppContext>(messages, AppDirs::fromProgramDir(programDir), configDir);
        if (runStartup(*app, hooks, 1) != StartupResult::Ready)
            return;
        IniFile hebrew = store().open(presetKey(QStringLiteral("Hebrew")));
        hebrew.parse("[OrgTxt]\n1=WLC\n[WL]\nmax=1\n0name=WLC.WL0\n1name=morph.wl\n"
                     "1visible=0\n");
        started = hebrew.save();
        messages.messages.clear();
    }

    SettingsStore store() const { return SettingsStore(configDir); }
    IniFile preset(const QString &name) const { return store().open(presetKey(name)); }
    TintLin &il() { return *app->IntLin; }
};

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QList<bool> checks(const QListWidget *list)
{
    QList<bool> out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked);
    return out;
}

QStringList messageTexts(const RecordingMessageSink &sink)
{
    QStringList out;
    for (const auto &m : sink.messages)
        out << m.text;
    return out;
}

} // namespace

class TstFrmSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTextsPresetsAndLines();
    void hidingALineAndAcceptingWritesAndCommits();
    void cancelChangesNothing();
    void switchingTheMainTextReloadsIt();
    void sameMainTextKeepsTheLines();
    void unreadableMainTextKeepsTheOldOne();
    void keysEditTheLineList();
    void lineListRules();
    void presetSelection();
    void presetDeletion();
    void noPresetsAndNoTexts();
    void fontsAndColoursReachTheStore();
    void fontHeights_data();
    void fontHeights();
    void illegalNames_data();
    void illegalNames();
    void inputPrompt();
    void notesPageLists();
    void headerRewriteKeepsEntries();
    void headerEditor();
};

void TstFrmSettings::listsTextsPresetsAndLines()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    QVERIFY(dlg.RefreshPresets());
    QCOMPARE(texts(dlg.LBorgtexts), QStringList({"SBLGNT", "WLC"}));
    QCOMPARE(texts(dlg.LBpreset), QStringList({"default", "Hebrew", "OT"}));
    QCOMPARE(dlg.LBpreset->currentItem()->text(), QStringLiteral("default"));
    QCOMPARE(texts(dlg.availableSublinears), QStringList({"strong", "TL_KJV"}));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "strong", "TL_KJV"}));
    QCOMPARE(checks(dlg.CLBselected), QList<bool>({true, true, true}));
    QCOMPARE(dlg.CBpresetNT->count(), 3);
    QVERIFY(dlg.okEnabled());
    QCOMPARE(p.app->presetTestaments(QStringLiteral("Hebrew")), Testaments::Old);
    QCOMPARE(p.app->presetTestaments(QStringLiteral("default")), Testaments::New);
    QVERIFY(
        dlg.headerInformation(QStringLiteral("strong")).contains(QStringLiteral("Strong numbers")));
    QVERIFY(dlg.headerInformation(QStringLiteral("strong")).contains(QStringLiteral("Version: ")));
    QVERIFY(p.messages.messages.isEmpty());

    if (qEnvironmentVariableIsSet("ZEP_SHOT_DIR")) {
        const QString dir = qEnvironmentVariable("ZEP_SHOT_DIR");
        dlg.resize(760, 520);
        dlg.showDialog();
        for (int page = 0; page < 4; ++page) {
            dlg.pages->setCurrentIndex(page);
            QVERIFY(dlg.grab().save(dir + QStringLiteral("/frmsettings_%1.png").arg(page)));
        }
        dlg.hide();
    }
}

void TstFrmSettings::hidingALineAndAcceptingWritesAndCommits()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();
    QSignalSpy applied(&dlg, &TfrmSettings::applied);

    dlg.setLineShown(1, false);
    QVERIFY(p.il().WlCommitted.slot(1).visible); // nothing committed before OK
    QVERIFY(dlg.BtnSettingsOKClick());

    QCOMPARE(applied.count(), 1);
    QVERIFY(!dlg.isVisible());
    const TWl &wl = p.il().WlCommitted;
    QCOMPARE(int(wl.count), 3);
    QCOMPARE(wl.slot(1).fileName, QStringLiteral("strong.wl"));
    QVERIFY(!wl.slot(1).visible);
    QVERIFY(wl.slot(2).visible);
    const IniFile stored = p.preset(QStringLiteral("default"));
    QCOMPARE(stored.readBool(QStringLiteral("WL"), QStringLiteral("1visible"), true), false);
    QCOMPARE(stored.readString(QStringLiteral("WL"), QStringLiteral("1Name")),
             QStringLiteral("strong.wl"));
    QCOMPARE(p.app->mainCaption, QStringLiteral("SBLGNT : TL_KJV"));
    QVERIFY(p.messages.messages.isEmpty());
}

void TstFrmSettings::cancelChangesNothing()
{
    Program p;
    QVERIFY(p.started);
    QByteArray before;
    QVERIFY(readWholeFile(p.store().filePath(presetKey(QStringLiteral("default"))), before));
    const TWl committed = p.il().WlCommitted;
    const qint32 colour = p.app->Settings->active.colours[0];

    TfrmSettings dlg(*p.app);
    QSignalSpy applied(&dlg, &TfrmSettings::applied);
    dlg.showDialog();
    dlg.setLineShown(2, false);
    dlg.setColour(0, 0x123456);
    dlg.selectMainText(QStringLiteral("WLC"));
    dlg.cancelButton->click();

    QVERIFY(!dlg.isVisible());
    QCOMPARE(applied.count(), 0);
    QCOMPARE(p.il().MainTextNameCommitted, QStringLiteral("SBLGNT"));
    QVERIFY(p.il().WlCommitted.slot(2).visible);
    QCOMPARE(p.il().Wl.slot(2).visible, true);
    QCOMPARE(p.app->Settings->active.colours[0], colour);
    QCOMPARE(p.app->Settings->edited.colours[0], colour);
    QByteArray after;
    QVERIFY(readWholeFile(p.store().filePath(presetKey(QStringLiteral("default"))), after));
    QCOMPARE(after, before);
    QCOMPARE(int(p.il().WlCommitted.count), int(committed.count));

    // Shown again, the dialog starts from the active settings.
    dlg.showDialog();
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "strong", "TL_KJV"}));
    QCOMPARE(checks(dlg.CLBselected), QList<bool>({true, true, true}));
    QCOMPARE(dlg.editedSettings().edited.colours[0], colour);
    dlg.reject();
}

void TstFrmSettings::switchingTheMainTextReloadsIt()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    QSignalSpy applying(&dlg, &TfrmSettings::applying);
    dlg.showDialog();
    dlg.selectMainText(QStringLiteral("WLC"));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"WLC"}));
    QCOMPARE(texts(dlg.availableSublinears), QStringList({"morph"}));
    QVERIFY(dlg.appendSublinear(QStringLiteral("morph")));
    QVERIFY(dlg.BtnSettingsOKClick());

    QCOMPARE(applying.count(), 1);
    QCOMPARE(applying.at(0).at(0).toBool(), true);
    TintLin &il = p.il();
    QCOMPARE(il.MainTextNameCommitted, QStringLiteral("WLC"));
    QCOMPARE(il.DataDirCommitted, il.InterlinearDir + QStringLiteral("WLC/"));
    QCOMPARE(int(il.WlCommitted.count), 2);
    QCOMPARE(il.WlCommitted.slot(1).fileName, QStringLiteral("morph.wl"));
    // The new text's word lists and stream are loaded.
    QCOMPARE(il.Entries[0].size(), 2);
    QCOMPARE(il.Entries[1].size(), 2);
    QCOMPARE(il.EntryText(1, 1, 0), QByteArray("Vqp3ms"));
    il.Calcpos().setBks(QStringLiteral("GEN"));
    QVERIFY(il.Calcpos().found());
    QCOMPARE(p.preset(QStringLiteral("default"))
                 .readString(QStringLiteral("OrgTxt"), QStringLiteral("1")),
             QStringLiteral("WLC"));
    QVERIFY(p.messages.messages.isEmpty());
}

void TstFrmSettings::sameMainTextKeepsTheLines()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();
    dlg.setLineShown(2, false);
    dlg.selectMainText(QStringLiteral("SBLGNT"));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "strong", "TL_KJV"}));
    QCOMPARE(checks(dlg.CLBselected), QList<bool>({true, true, false}));
    dlg.reject();
}

void TstFrmSettings::unreadableMainTextKeepsTheOldOne()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    QSignalSpy applied(&dlg, &TfrmSettings::applied);
    dlg.showDialog();
    dlg.selectMainText(QStringLiteral("WLC"));
    FixtureBuilder fb(p.programDir);
    QVERIFY(fb.writeRaw(QStringLiteral("interlinear/WLC/WLC.WL0"), QByteArray("not a word list")));

    QVERIFY(!dlg.BtnSettingsOKClick());
    QCOMPARE(applied.count(), 0);
    QVERIFY(!p.messages.messages.isEmpty());
    QCOMPARE(p.messages.messages.front().kind, MessageKind::Error);
    TintLin &il = p.il();
    QCOMPARE(il.MainTextNameCommitted, QStringLiteral("SBLGNT"));
    QCOMPARE(int(il.WlCommitted.count), 3);
    QCOMPARE(il.EntryText(2, 2, 0), QByteArray("Jesus"));
    // The stored preset names the text that still loads.
    QCOMPARE(p.preset(QStringLiteral("default"))
                 .readString(QStringLiteral("OrgTxt"), QStringLiteral("1")),
             QStringLiteral("SBLGNT"));
    dlg.reject();
}

void TstFrmSettings::keysEditTheLineList()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();
    dlg.availableSublinears->setCurrentRow(0); // "strong"
    QTest::keyClick(dlg.availableSublinears, Qt::Key_Return);
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "strong", "TL_KJV", "strong"}));
    dlg.CLBselected->setCurrentRow(1);
    QTest::keyClick(dlg.CLBselected, Qt::Key_Delete);
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "TL_KJV", "strong"}));
    dlg.CLBselected->setCurrentRow(0);
    QTest::keyClick(dlg.CLBselected, Qt::Key_Delete); // the main text stays
    QCOMPARE(dlg.CLBselected->count(), 3);
    dlg.reject();
}

void TstFrmSettings::lineListRules()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();

    // Removing every check leaves the main text shown.
    for (int i = 0; i < 3; ++i)
        dlg.setLineShown(i, false);
    QCOMPARE(checks(dlg.CLBselected), QList<bool>({true, false, false}));
    QVERIFY(dlg.editedSlots().slot(0).visible);

    // Reordering keeps the checks and moves the slot with its settings; line 0 stays.
    QVERIFY(dlg.moveLine(2, 1));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "TL_KJV", "strong"}));
    QCOMPARE(dlg.editedSlots().slot(1).fileName, QStringLiteral("TL_KJV.wl"));
    QCOMPARE(dlg.editedSlots().slot(1).desS, QStringLiteral("English"));
    QVERIFY(!dlg.moveLine(0, 2));
    QVERIFY(!dlg.removeLine(0));

    // Removing without a selection takes the last line.
    dlg.CLBselected->setCurrentRow(-1);
    QVERIFY(dlg.removeLine());
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT", "TL_KJV"}));
    QCOMPARE(int(dlg.editedSlots().count), 2);

    // Twenty lines at most, by double click and by dragging.
    while (dlg.CLBselected->count() < kMaxWordLists)
        QVERIFY(dlg.appendSublinear(QStringLiteral("strong")));
    QVERIFY(!dlg.appendSublinear(QStringLiteral("strong")));
    QVERIFY(!dlg.insertSublinears({QStringLiteral("strong")}, 1));
    QCOMPARE(dlg.CLBselected->count(), kMaxWordLists);
    QCOMPARE(int(dlg.editedSlots().count), kMaxWordLists);

    // Dragging inserts at the drop place, only as many as fit.
    QVERIFY(dlg.removeLine(19));
    QVERIFY(dlg.removeLine(18));
    QVERIFY(dlg.insertSublinears(
        {QStringLiteral("TL_KJV"), QStringLiteral("strong"), QStringLiteral("TL_KJV")}, 1));
    QCOMPARE(dlg.CLBselected->count(), kMaxWordLists);
    QCOMPARE(dlg.CLBselected->item(1)->text(), QStringLiteral("TL_KJV"));
    QCOMPARE(dlg.CLBselected->item(2)->text(), QStringLiteral("strong"));
    dlg.reject();
}

void TstFrmSettings::presetSelection()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();

    dlg.selectPreset(QStringLiteral("Hebrew"));
    QCOMPARE(dlg.editedMainText(), QStringLiteral("WLC"));
    QCOMPARE(dlg.LBorgtexts->currentItem()->text(), QStringLiteral("WLC"));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"WLC", "morph"}));
    QCOMPARE(checks(dlg.CLBselected), QList<bool>({true, false}));
    QVERIFY(dlg.okEnabled());

    // A preset whose main text is missing clears the lists and blocks OK until a text is chosen.
    IniFile broken = p.preset(QStringLiteral("Broken"));
    broken.parse("[OrgTxt]\n1=Missing\n");
    QVERIFY(broken.save());
    dlg.selectPreset(QStringLiteral("Broken"));
    QVERIFY(!dlg.okEnabled());
    QVERIFY(dlg.CLBselected->count() == 0 && dlg.availableSublinears->count() == 0);
    QVERIFY(!dlg.BtnSettingsOKClick());
    dlg.selectMainText(QStringLiteral("SBLGNT"));
    QVERIFY(dlg.okEnabled());
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT"}));

    // A new preset starts on the first text alone and is written on OK.
    dlg.addPreset(QStringLiteral("Mine"));
    QCOMPARE(dlg.editedPresetName(), QStringLiteral("Mine"));
    QCOMPARE(texts(dlg.CLBselected), QStringList({"SBLGNT"}));
    QVERIFY(texts(dlg.LBpreset).contains(QStringLiteral("Mine")));
    QCOMPARE(dlg.CBpresetNT->count(), dlg.LBpreset->count());
    dlg.setAutoPresetLoad(false);
    QVERIFY(dlg.BtnSettingsOKClick());
    QCOMPARE(p.app->Settings->active.presetName, QStringLiteral("Mine"));
    QVERIFY(!p.app->Settings->active.AutoPresetLoad);
    QCOMPARE(p.preset(QStringLiteral("Mine"))
                 .readInteger(QStringLiteral("WL"), QStringLiteral("max"), -1),
             0);
    const IniFile main = p.store().open(mainSettingsKey(QStringLiteral(".ini")));
    QCOMPARE(main.readString(QStringLiteral("misc"), QStringLiteral("presetName")),
             QStringLiteral("Mine"));
    QCOMPARE(main.readBool(QStringLiteral("misc"), QStringLiteral("AutoPresetLoad"), true), false);
}

void TstFrmSettings::presetDeletion()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.showDialog();
    QSignalSpy changed(&dlg, &TfrmSettings::presetsChanged);
    const int before = changed.count();

    dlg.LBpreset->setCurrentRow(2); // "OT"
    dlg.deletePreset();
    QCOMPARE(texts(dlg.LBpreset), QStringList({"default", "Hebrew"}));
    QVERIFY(!p.store().keyExists(presetKey(QStringLiteral("OT"))));
    QCOMPARE(dlg.CBpresetOT->count(), 2);
    QCOMPARE(changed.count(), before + 1);

    dlg.LBpreset->setCurrentRow(-1); // none selected: the last one goes
    dlg.deletePreset();
    QCOMPARE(texts(dlg.LBpreset), QStringList({"default"}));
    QVERIFY(!p.store().keyExists(presetKey(QStringLiteral("Hebrew"))));

    // The only preset stays.
    dlg.deletePreset();
    QCOMPARE(texts(dlg.LBpreset), QStringList({"default"}));
    QVERIFY(p.store().keyExists(presetKey(QStringLiteral("default"))));
    dlg.reject();
}

void TstFrmSettings::noPresetsAndNoTexts()
{
    Program p;
    QVERIFY(p.started);
    for (const QString &name : p.store().presetNames())
        QVERIFY(p.store().deleteKey(presetKey(name)));
    {
        TfrmSettings dlg(*p.app);
        QVERIFY(dlg.RefreshPresets());
        QCOMPARE(texts(dlg.LBpreset), QStringList({"Default"}));
        QCOMPARE(dlg.editedPresetName(), QStringLiteral("Default"));
        QCOMPARE(dlg.editedMainText(), QStringLiteral("SBLGNT"));
        QCOMPARE(messageTexts(p.messages), QStringList({"No presets found!"}));
        QCOMPARE(p.messages.messages.front().kind, MessageKind::Error);
    }
    p.messages.messages.clear();
    QTemporaryDir empty;
    p.il().InterlinearDir = empty.path() + QLatin1Char('/');
    TfrmSettings dlg(*p.app);
    QVERIFY(!dlg.RefreshPresets());
    QCOMPARE(messageTexts(p.messages), QStringList({"No interlinear text found!"}));
}

void TstFrmSettings::fontsAndColoursReachTheStore()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    dlg.setPixelsPerInch(96);
    dlg.showDialog(TfrmSettings::PageFonts);

    // Grid rows: the lines, then the translation and note panes.
    QCOMPARE(dlg.fontGrid->rowCount(), 5);
    QCOMPARE(dlg.fontGrid->item(1, 0)->text(), QStringLiteral("int  strong"));
    QCOMPARE(dlg.fontGrid->item(1, 3)->text(), QStringLiteral("Strong numbers"));
    QCOMPARE(dlg.fontGrid->item(3, 0)->text(), QStringLiteral("tn  Translation"));
    QCOMPARE(dlg.fontGrid->item(4, 0)->text(), QStringLiteral("tn  Notes"));

    dlg.setLayoutKind(1);
    dlg.setRowFont(2, QStringLiteral("Liberation Serif"), 10, 0x0000FF);
    dlg.fontGrid->item(2, 4)->setText(QStringLiteral("7"));
    dlg.spacingGrid->item(0, 1)->setText(QStringLiteral("33"));
    dlg.setRowFont(3, QStringLiteral("Liberation Sans"), 12, 0);
    dlg.setColour(0, 0x00E0E0E0);
    dlg.setColour(1, 0x00000001);
    dlg.restoreDefaultColour(1);
    QVERIFY(dlg.BtnSettingsOKClick());

    const TSublFont &f = p.il().WlCommitted.slot(2).fonts[1];
    QCOMPARE(f.name, QStringLiteral("Liberation Serif"));
    QCOMPARE(f.height, -13);
    QCOMPARE(f.colour, 0x0000FF);
    QCOMPARE(f.dyH, 7);
    QCOMPARE(p.il().WlCommitted.spacing[1].spaceBefore, 33);
    QCOMPARE(p.app->Settings->active.tranFonts[1].height, -16);
    QCOMPARE(p.app->Settings->active.colours[0], 0x00E0E0E0);
    QCOMPARE(p.app->Settings->active.colours[1], colourTable()[1].defaultValue);

    const IniFile stored = p.preset(QStringLiteral("default"));
    QCOMPARE(stored.readInteger(QStringLiteral("TL_KJV.wl"), QStringLiteral("1_Fontheight"), 0),
             -13);
    QCOMPARE(stored.readString(QStringLiteral("TL_KJV.wl"), QStringLiteral("1_FontName")),
             QStringLiteral("Liberation Serif"));
    QCOMPARE(stored.readInteger(QStringLiteral("TL_KJV.wl"), QStringLiteral("1_WL_dyH"), 0), 7);
    const IniFile main = p.store().open(mainSettingsKey(QStringLiteral(".ini")));
    QCOMPARE(main.readInteger(QStringLiteral("Colors"), QStringLiteral("clBgInt"), 0), 0x00E0E0E0);
}

void TstFrmSettings::fontHeights_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("height");
    QTest::newRow("10pt at 96") << 10 << 96 << -13;
    QTest::newRow("12pt at 96") << 12 << 96 << -16;
    QTest::newRow("8pt at 120") << 8 << 120 << -13;
    QTest::newRow("10pt at 72") << 10 << 72 << -10;
}

void TstFrmSettings::fontHeights()
{
    QFETCH(int, size);
    QFETCH(int, ppi);
    QFETCH(int, height);
    QCOMPARE(fontHeightForSize(size, ppi), height);
    QCOMPARE(fontSizeForHeight(height, ppi), size);
}

void TstFrmSettings::illegalNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("list");
    QTest::newRow("slash then point") << "a/b.c"
                                      << "'/','.'";
    QTest::newRow("backslash") << "x\\y"
                               << "'\\'";
    QTest::newRow("plain") << "Mine 2"
                           << "";
    QTest::newRow("repeated") << "a..b"
                              << "'.','.'";
}

void TstFrmSettings::illegalNames()
{
    QFETCH(QString, name);
    QFETCH(QString, list);
    QCOMPARE(illegalNameCharacters(name), list);
}

void TstFrmSettings::inputPrompt()
{
    Program p;
    QVERIFY(p.started);
    TFrmInput input(*p.app);

    input.open();
    input.enterPressed(); // empty: cancelled
    QCOMPARE(input.result(), int(QDialog::Rejected));
    QVERIFY(p.messages.messages.isEmpty());

    input.open();
    input.nameEdit->setText(QStringLiteral("a/b.c"));
    p.messages.answers = {MessageAnswer::Ok};
    input.enterPressed(); // OK on the warning: stays open for correction
    QVERIFY(input.isVisible());
    QCOMPARE(messageTexts(p.messages),
             QStringList({"'/','.' are illegal characters, please change."}));
    QCOMPARE(p.messages.messages.front().kind, MessageKind::Warning);

    p.messages.answers = {MessageAnswer::Cancel};
    input.enterPressed();
    QVERIFY(!input.isVisible());
    QCOMPARE(input.result(), int(QDialog::Rejected));

    input.open();
    input.nameEdit->setText(QStringLiteral("Good"));
    input.enterPressed();
    QCOMPARE(input.result(), int(QDialog::Accepted));
    QCOMPARE(input.text(), QStringLiteral("Good"));
}

void TstFrmSettings::notesPageLists()
{
    Program p;
    QVERIFY(p.started);
    QVERIFY(QDir().mkpath(p.programDir + QStringLiteral("/Mine.n")));
    QVERIFY(QDir().mkpath(p.programDir + QStringLiteral("/Lex.s")));
    p.app->Settings->strongNoteDbs = {QStringLiteral("Lex")};
    TfrmSettings dlg(*p.app);
    QTemporaryDir olb;
    dlg.setNotesDirectory(olb.path());
    QCOMPARE(dlg.LABELolbdir->text(), olb.path() + QLatin1Char('/'));
    QCOMPARE(texts(dlg.LBnotes), QStringList({"Mine"}));
    QCOMPARE(texts(dlg.strongNotesList), QStringList({"Lex"}));
    QCOMPARE(checks(dlg.strongNotesList), QList<bool>({true}));
}

void TstFrmSettings::headerRewriteKeepsEntries()
{
    WordListFixture desc;
    desc.fileName = QStringLiteral("x.wl");
    desc.desS = QStringLiteral("Before");
    desc.entries = rings({{"one", "uno"}, {"two"}});
    const QByteArray file = wordListFile(desc);
    WordListFixture changed = desc;
    changed.desS = QStringLiteral("After");
    TDataBlock data;
    data.verData = {3, 4, 5, 6};
    data.dateCreate = 40000.5;

    QByteArray out;
    QVERIFY(rewriteWordListHeader(file, data, wordListHeaderXml(changed), out));
    Tsubl before, after;
    WordEntryList entriesBefore, entriesAfter;
    TCharMapList map;
    QCOMPARE(parseWordListFile(file, before, entriesBefore, map), 0);
    QCOMPARE(parseWordListFile(out, after, entriesAfter, map), 0);
    QCOMPARE(entriesAfter, entriesBefore);
    QCOMPARE(after.desS, QStringLiteral("After"));
    QCOMPARE(after.data().verData, (TVersion4{3, 4, 5, 6}));
    QCOMPARE(after.data().dateCreate, 40000.5);
    QCOMPARE(after.compat, before.compat);

    // Damaged files are refused and the output is left alone.
    QByteArray untouched("keep");
    QVERIFY(!rewriteWordListHeader(file.left(file.size() - 3), data, "<x/>", untouched));
    QVERIFY(!rewriteWordListHeader(QByteArray("not a word list at all"), data, "<x/>", untouched));
    QCOMPARE(untouched, QByteArray("keep"));
}

void TstFrmSettings::headerEditor()
{
    Program p;
    QVERIFY(p.started);
    TfrmSettings dlg(*p.app);
    QSignalSpy applied(&dlg, &TfrmSettings::applied);
    dlg.showDialog();
    TfrmWLsettings &editor = dlg.openHeaderEditor(QStringLiteral("strong.wl"));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(editor.headerGrid->item(2, 0)->text(), QStringLiteral("verData.nMajor"));
    QCOMPARE(editor.headerGrid->item(2, 1)->text(), QStringLiteral("1"));
    QVERIFY(editor.xmlEdit->toPlainText().contains(QStringLiteral("Strong numbers")));

    editor.headerGrid->item(2, 1)->setText(QStringLiteral("7"));
    editor.xmlEdit->setPlainText(editor.xmlEdit->toPlainText().replace(
        QStringLiteral("Strong numbers"), QStringLiteral("Strong's numbers")));
    p.messages.answers = {MessageAnswer::Ok};
    QVERIFY(editor.saveHeader());
    QCOMPARE(messageTexts(p.messages), QStringList({"reload sublinears?"}));
    QCOMPARE(applied.count(), 1); // the reload ran the settings dialog's OK

    const QString path = p.il().DataDirCommitted + QStringLiteral("strong.wl");
    QByteArray file;
    QVERIFY(readWholeFile(path, file));
    Tsubl slot;
    WordEntryList entries;
    TCharMapList map;
    QCOMPARE(parseWordListFile(file, slot, entries, map), 0);
    QCOMPARE(slot.data().verData.nMajor, 7);
    QCOMPARE(slot.desS, QStringLiteral("Strong's numbers"));
    QCOMPARE(entries.size(), 5);
    QCOMPARE(p.il().WlCommitted.slot(1).desS, QStringLiteral("Strong's numbers"));

    // The XML text kept beside the word list.
    QVERIFY(editor.saveXml());
    editor.xmlEdit->clear();
    QVERIFY(editor.loadXml());
    QVERIFY(editor.xmlEdit->toPlainText().contains(QStringLiteral("Strong's numbers")));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".xml")));
    editor.close();
}

QTEST_MAIN(TstFrmSettings)
#include "tst_frmsettings.moc"
