// The main window's dialogs opened from its menus: the settings dialog, the export/import
// form and the backup form. Each is made when first asked for.

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "core/messages.h"
#include "mainwin/frmsettings.h"
#include "mainwin/versenotes.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"
#include "tools/ui/frmbackup.h"
#include "tools/ui/frmeximport.h"

#include <QAction>
#include <QMenu>
#include <QScreen>

namespace zep {

void TFrmZEPMain::buildFormCommands(QMenu *file, QMenu *exportMenu, QMenu *view)
{
    if (m_app.Settings && m_app.IntLin) {
        QAction *first = file->actions().value(0);
        act_SettingsTexts =
            makeAction("act_SettingsTexts", QStringLiteral("Interlinear texts..."), nullptr);
        act_SettingsNotes =
            makeAction("act_SettingsNotes", QStringLiteral("Comments / Notes..."), nullptr);
        file->insertAction(first, act_SettingsTexts);
        file->insertAction(first, act_SettingsNotes);
        file->insertSeparator(first);
        act_SettingsFonts = makeAction("act_SettingsFonts", QStringLiteral("Fonts..."), view);
        act_SettingsColours = makeAction("act_SettingsColours", QStringLiteral("Colors..."), view);
        connect(act_SettingsTexts, &QAction::triggered, this,
                [this] { showSettingsDialog(TfrmSettings::PageTexts); });
        connect(act_SettingsNotes, &QAction::triggered, this,
                [this] { showSettingsDialog(TfrmSettings::PageNotes); });
        connect(act_SettingsFonts, &QAction::triggered, this,
                [this] { showSettingsDialog(TfrmSettings::PageFonts); });
        connect(act_SettingsColours, &QAction::triggered, this,
                [this] { showSettingsDialog(TfrmSettings::PageColors); });
    }
    if (m_app.IntLin && m_subEditor) {
        act_ExportTrnNote =
            makeAction("act_ExportTrnNote", QStringLiteral("Translations or Notes"), exportMenu);
        Act_ExportIntWlOrText = makeAction(
            "Act_ExportIntWlOrText", QStringLiteral("Interlinear WordList or Text"), exportMenu);
        act_Import = makeAction("act_Import", QStringLiteral("Import"), nullptr);
        file->insertAction(act_Exit, act_Import);
        connect(act_ExportTrnNote, &QAction::triggered, this, [this] { showExImport(1); });
        connect(Act_ExportIntWlOrText, &QAction::triggered, this, [this] { showExImport(0); });
        connect(act_Import, &QAction::triggered, this, [this] { showExImport(3); });
    }
    if (m_app.IntLin && m_app.Settings) {
        TBX_Backup = makeAction("TBX_Backup", QStringLiteral("Backup"), nullptr);
        file->insertAction(act_Exit, TBX_Backup);
        connect(TBX_Backup, &QAction::triggered, this, &TFrmZEPMain::showBackup);
    }
}

void TFrmZEPMain::showSettingsDialog(int page)
{
    if (!m_app.Settings || !m_app.IntLin)
        return;
    if (!m_settingsDialog) {
        m_settingsDialog = new TfrmSettings(m_app, this);
        m_owned << m_settingsDialog;
        connect(m_settingsDialog, &TfrmSettings::applying, this, [this](bool mainTextChanged) {
            HideDependentToolWindows();
            if (mainTextChanged && m_search)
                m_search->results()->ResetForNewText();
        });
        if (m_verseNotes)
            connect(m_settingsDialog, &TfrmSettings::notesDatabasesChanged, m_verseNotes,
                    &VerseNotesCommands::refreshSources);
        connect(m_settingsDialog, &TfrmSettings::applied, this, [this] {
            searchTextChanged(false); // results of another main text went while applying
            initMenus();
            rebuildPresetMenu();
            DisplayPassage(PassageRefresh::NewPassage, true, true);
        });
        connect(m_settingsDialog, &TfrmSettings::presetsChanged, this,
                &TFrmZEPMain::rebuildPresetMenu);
    }
    m_settingsDialog->showDialog(TfrmSettings::Page(page));
}

void TFrmZEPMain::showExImport(int page)
{
    if (!m_app.IntLin || !m_subEditor)
        return;
    if (!m_exImport) {
        m_exImport = new TFrmExImport(*m_app.IntLin, *m_subEditor, m_app.messages(), this);
        m_owned << m_exImport;
        m_exImport->setWindowFlag(Qt::Tool);
        m_exImport->setProgramDir(m_app.dirs().programDir);
        wireExImport();
    }
    // Row 0 the main text, then the sublinears, each with whether it is loaded.
    QList<QPair<QString, bool>> rows;
    const TWl &wl = m_app.IntLin->Wl;
    for (int i = 0; i < int(wl.count) && i < kMaxWordLists; ++i)
        rows.append({wl[i].fileName, !wl[i].fileName.isEmpty()});
    m_exImport->setSublinearList(rows);
    m_exImport->openPage(page);
    m_exImport->show();
    m_exImport->raise();
}

void TFrmZEPMain::makeBackupForm()
{
    if (m_backup)
        return;
    m_backup =
        new TfrmBackup(*m_app.IntLin, *m_app.Settings, m_app.store(), m_app.messages(), this);
    m_owned << m_backup;
    m_backup->setWindowFlag(Qt::Tool);
}

void TFrmZEPMain::showBackup()
{
    if (!m_app.IntLin || !m_app.Settings)
        return;
    makeBackupForm();
    m_backup->show();
    // Its top at the main window's top, its right edge at the main window's right edge,
    // its title bar on the screen.
    const QRect r = frameGeometry();
    QRect place(QPoint(r.right() - m_backup->frameGeometry().width() + 1, r.top()),
                m_backup->frameGeometry().size());
    if (const QScreen *sc = screen()) {
        const QRect area = sc->availableGeometry();
        place.moveLeft(
            qBound(area.left(), place.left(), qMax(area.left(), area.right() - place.width() + 1)));
        place.moveTop(
            qBound(area.top(), place.top(), qMax(area.top(), area.bottom() - place.height() + 1)));
    }
    m_backup->move(place.topLeft());
    m_backup->raise();
}

void TFrmZEPMain::offerBackupAtExit()
{
    if (!m_app.IntLin || !m_app.Settings)
        return;
    makeBackupForm();
    m_backup->offerAtExit(frameGeometry());
}

} // namespace zep
