// The main window's menus: one table, walked once. Each subsystem's own commands are built by
// its part of the window at their place in the table (Insert rows).
#include "mainwin/frmzepmain.h"
#include "mainwin/menutable.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "search/ui/searchwindows.h"
#include "textdb/bookref.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace zep {

void TFrmZEPMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("ZEP Toolbar Menu"));
    MenuTable table(bar, this);

    const QString file = QStringLiteral("&File");
    const QString exportMenu = QStringLiteral("&File/Export");
    const QString prefs = QStringLiteral("&File/Preferences");
    const QString preset = QStringLiteral("&Preset");
    const QString interlinear = QStringLiteral("&Interlinear");
    const QString view = QStringLiteral("&View");
    const QString zoom = QStringLiteral("&View/Zoom");
    const QString variants = QStringLiteral("&View/Show Variants");
    const QString textOptions = QStringLiteral("&View/Text options");
    const QString blank = QStringLiteral("&View/If Same Rendering Blank");
    const QString stag = QStringLiteral("&View/Search tag");
    const QString theme = QStringLiteral("&View/Theme");
    const QString window = QStringLiteral("&Window");

    using E = MenuEntry;
    // A preset's display switch: kept in the line options, written to the preset at once.
    const auto option = [this](const char *key, bool LineOptions::*member, Refresh scope) {
        return [this, key, member, scope](QAction *a) { bindToggle(a, key, member, scope); };
    };
    // How search hits are marked: kept in the main settings, saved at exit.
    const auto searchTag = [this](bool LineOptions::*member) {
        return [this, member](QAction *a) {
            m_toggles.append({a, member});
            connect(a, &QAction::triggered, this, [this, a, member] {
                if (!m_app.Settings)
                    return;
                m_app.Settings->active.lineOptions.*member = a->isChecked();
                m_app.Settings->edited.lineOptions.*member = a->isChecked();
                refresh(Refresh::Redraw);
            });
        };
    };
    const auto setting = [this](bool TSettings::*member) {
        return [this, member](bool on) {
            if (m_app.Settings)
                m_app.Settings.get()->*member = on;
        };
    };

    table.build({
        // Only an interlinear window can draw the page.
        E::command(exportMenu, "act_ExportIntAsPNG", QStringLiteral("Interlinear as .PNG image"),
                   &act_ExportIntAsPNG)
            .onClick([this](bool) { exportInterlinearPng(); })
            .withSetup([this](QAction *a) { a->setVisible(m_intLinWin != nullptr); }),
        E::inserted(exportMenu, [this](QMenu *m) { buildConcordantExport(m); }),
        E::check(prefs, "act_FloatingCVbox",
                 QStringLiteral("Floating chapter/verse box at passage selection"),
                 &act_FloatingCVbox)
            .onToggled(setting(&TSettings::FloatingCVbox)),
        E::check(prefs, "act_Synchronize2ZEP", QStringLiteral("Synchronize second ZEP"),
                 &act_Synchronize2ZEP)
            .onToggled(setting(&TSettings::Synchronize2ZEP)),
        E::inserted(file, [this](QMenu *m) { createPrintCommand(m); }),
        E::inserted(file, [this](QMenu *m) { createBibleModuleCommand(m); }),
        E::inserted(file, [this](QMenu *m) { createUserWorkCommands(m); }),
        E::separator(file),
        E::command(file, "act_Exit", QStringLiteral("Exit"), &act_Exit)
            .withShortcut(QKeySequence::Quit)
            .onClick([this](bool) { close(); })
            .withSetup([](QAction *a) { a->setShortcutContext(Qt::ApplicationShortcut); }),
        E::inserted(QString(), [this, bar](QMenu *) { createNavigation(bar); }),
        E::inserted(QString(), [this, bar](QMenu *) { buildSearchCommands(bar); }),
        E::menuName(preset, "menuPreset"),
        E::inserted(preset,
                    [this](QMenu *m) {
                        menuPreset = m;
                        m_presetGroup = new QActionGroup(this);
                        m_presetGroup->setExclusive(true);
                    }),
        E::menuName(interlinear, "menuInterlinear"),
        // Filled when a text is loaded: its variant switches, then its sublinears.
        E::inserted(interlinear,
                    [this](QMenu *m) {
                        menuInterlinear = m;
                        for (int i = 0; i < kVariantCommands; ++i) {
                            QAction *a = makeAction("", QString(), m, true);
                            a->setObjectName(QStringLiteral("miVariant%1").arg(i + 1));
                            a->setVisible(false);
                            connect(a, &QAction::triggered, this, [this, i] { toggleVariant(i); });
                            variantCommands[size_t(i)] = a;
                        }
                        m->addSeparator();
                        for (int i = 0; i < kSublinearCommands; ++i) {
                            QAction *a = makeAction("", QString(), m, true);
                            a->setObjectName(QStringLiteral("miSublinear%1").arg(i));
                            a->setVisible(false);
                            connect(a, &QAction::triggered, this,
                                    [this, i] { toggleSublinear(i); });
                            sublinearCommands[size_t(i)] = a;
                        }
                    }),
        E::inserted(view, [this](QMenu *m) { buildLayoutCommands(m); }),
        E::command(zoom, "Act_FontZoomPlus1", QStringLiteral("Zoom In\tCtrl++"), &Act_FontZoomPlus1)
            .onClick([this](bool) { SetZoom(zoomLevel() + 2); }),
        E::command(zoom, "Act_FontZoomMin1", QStringLiteral("Zoom Out\tCtrl+-"), &Act_FontZoomMin1)
            .onClick([this](bool) { SetZoom(zoomLevel() - 2); }),
        E::command(zoom, "Act_FontZoomDefault", QStringLiteral("Default"), &Act_FontZoomDefault)
            .onClick([this](bool) { SetZoom(0); }),
        E::separator(view),
        E::check(view, "Act_UncialKoineFont", QStringLiteral("Uncial Koine Greek font"),
                 &Act_UncialKoineFont)
            .onClick([this](bool) { setGreekFont(false); }),
        E::check(view, "Act_ModernGreekFont", QStringLiteral("Modern Greek font (with end Sigma)"),
                 &Act_ModernGreekFont)
            .onClick([this](bool) { setGreekFont(true); }),
        E::check(view, "act_RightToLeft", QStringLiteral("Right to left"), &act_RightToLeft)
            .withSetup(option("right2left", &LineOptions::right2left, Refresh::RelayoutAndSearch)),
        E::check(view, "act_NextVerseNewLine", QStringLiteral("Next verse new line"),
                 &act_NextVerseNewLine)
            .withSetup(option("nvnl", &LineOptions::nvnl, Refresh::Redraw)),
        E::radio(variants, "act_VariantsHorizontal", QStringLiteral("Horizontal"), variants,
                 &act_VariantsHorizontal)
            .onClick([this](bool) { setShowVarMode(0); }),
        E::radio(variants, "act_VariantsVertical1", QStringLiteral("Vertical mode 1"), variants,
                 &act_VariantsVertical1)
            .onClick([this](bool) { setShowVarMode(1); }),
        E::radio(variants, "act_VariantsVertical2", QStringLiteral("Vertical mode 2"), variants,
                 &act_VariantsVertical2)
            .onClick([this](bool) { setShowVarMode(2); }),
        E::check(view, "Act_ShowWordsConnected", QStringLiteral("Show <=> Words Connected"),
                 &Act_ShowWordsConnected)
            .withSetup(
                option("ShowWordsConnect", &LineOptions::ShowWordsConnect, Refresh::Relayout)),
        E::check(view, "act_Justify", QStringLiteral("Justify"), &act_Justify)
            .withSetup(option("justify", &LineOptions::Justify, Refresh::Relayout)),
        E::check(view, "act_CenterWords", QStringLiteral("Center words"), &act_CenterWords)
            .withSetup(option("centerword", &LineOptions::CenterWord, Refresh::Relayout)),
        E::check(textOptions, "act_TextCommentsShow", QStringLiteral("Show text comments"),
                 &act_TextCommentsShow)
            .withSetup(option("TxtCmsShow", &LineOptions::TxtCmsShow, Refresh::Relayout)),
        E::check(textOptions, "act_VariantSigns", QStringLiteral("Show variant signs"),
                 &act_VariantSigns)
            .withSetup(option("Variantsigns", &LineOptions::variantsigns, Refresh::Relayout)),
        E::check(textOptions, "act_BkClrFill", QStringLiteral("Show background color"),
                 &act_BkClrFill)
            .withSetup(option("colorfill", &LineOptions::colorfill, Refresh::Relayout)),
        E::check(textOptions, "act_HookSigns", QStringLiteral("Show hook signs"), &act_HookSigns)
            .withSetup(option("Toggles", &LineOptions::toggles, Refresh::Relayout)),
        E::check(textOptions, "act_ShowNonEditedFields", QStringLiteral("Show non edited fields"),
                 &act_ShowNonEditedFields)
            .withSetup(option("ShowNonEntries", &LineOptions::ShowNonEntries, Refresh::Relayout)),
        E::check(textOptions, "act_ShowCompleteFields", QStringLiteral("Show complete fields"),
                 &act_ShowCompleteFields)
            .withSetup(
                option("ShowCompleteFields", &LineOptions::ShowCompleteFields, Refresh::Relayout)),
        E::check(blank, "act_BlankIfSameUp", QStringLiteral("Up"), &act_BlankIfSameUp)
            .onClick([this](bool) { setBlankIfSame(true); }),
        E::check(blank, "act_BlankIfSameDn", QStringLiteral("Down"), &act_BlankIfSameDn)
            .onClick([this](bool) { setBlankIfSame(false); }),
        E::check(stag, "act_STagRedLine", QStringLiteral("Red underline"), &act_STagRedLine)
            .withSetup(searchTag(&LineOptions::ST_RedLine)),
        E::check(stag, "act_STagBoldFont", QStringLiteral("Bold font"), &act_STagBoldFont)
            .withSetup(searchTag(&LineOptions::ST_Bold)),
        E::check(stag, "act_STagYellowBG", QStringLiteral("Yellow background"), &act_STagYellowBG)
            .withSetup(searchTag(&LineOptions::ST_YellowBG)),
        E::separator(view),
        E::inserted(theme, [this](QMenu *m) { buildThemeMenu(m); }),
        // Only an interlinear window has cells to list.
        E::check(window, "act_ShowAllCellView", QStringLiteral("All cell view"),
                 &act_ShowAllCellView)
            .onToggled([this](bool on) { showAllCellView(on); })
            .onlyIf([this] { return m_intLinWin != nullptr; }),
        E::inserted(window, [this](QMenu *m) { createStrongNotes(m); }),
        E::inserted(QString(), [this, bar](QMenu *) { createHelpCommands(bar); }),
        E::inserted(QString(), [this](QMenu *) { createNonInterlinearMode(); }),
        E::inserted(QString(), [this, bar](QMenu *) { createExtraCommands(bar); }),
        E::inserted(QString(),
                    [this, &table, file, exportMenu, view](QMenu *) {
                        buildFormCommands(table.menu(file), table.menu(exportMenu),
                                          table.menu(view));
                    }),
    });
    buildToolBar();
}

void TFrmZEPMain::bindToggle(QAction *action, const char *key, bool LineOptions::*member,
                             Refresh scope)
{
    m_toggles.append({action, member});
    connect(action, &QAction::triggered, this,
            [this, action, key, member, scope] { toggleOption(action, key, member, scope); });
}

void TFrmZEPMain::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ZEP Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("ZEP Toolbar"));
    m_toolBar->setMovable(false);
    m_toolBar->addAction(Act_FontZoomMin1);
    m_toolBar->addAction(Act_FontZoomPlus1);
    m_toolBar->widgetForAction(Act_FontZoomMin1)->setToolTip(QStringLiteral("Zoom Out"));
    m_toolBar->widgetForAction(Act_FontZoomPlus1)->setToolTip(QStringLiteral("Zoom In"));
    Act_FontZoomMin1->setIconText(QStringLiteral("A-"));
    Act_FontZoomPlus1->setIconText(QStringLiteral("A+"));
    m_toolBar->addSeparator();
    m_passageLabel = new QLabel(m_toolBar);
    m_passageLabel->setObjectName(QStringLiteral("lblPassage"));
    m_passageLabel->setMargin(4);
    QFont f = m_passageLabel->font();
    f.setBold(true);
    m_passageLabel->setFont(f);
    // As wide as the longest passage it can show, so Back and Forward stay under the mouse.
    QString longest = QStringLiteral("Song of Solomon");
    if (m_app.BookRef)
        for (const auto &kv : m_app.BookRef->BKS2())
            if (kv.second.size() > longest.size())
                longest = kv.second;
    m_passageLabel->setFixedWidth(
        QFontMetrics(f).horizontalAdvance(longest + QStringLiteral("  WWW 888:888")) +
        2 * m_passageLabel->margin() + 4);
    m_toolBar->addWidget(m_passageLabel);
    m_toolBar->addSeparator();
    for (QAction *a : {tb_Back, tb_Forward, tb_SetBookmark})
        if (a)
            m_toolBar->addAction(a);
    if (tb_Search)
        m_toolBar->addAction(tb_Search);
    if (tb_SR_Back) {
        m_toolBar->addAction(tb_SR_Back);
        m_toolBar->addAction(tb_SR_Forward);
    }
    if (m_search) {
        m_toolBar->addWidget(m_search->itemLabel());
        m_toolBar->addWidget(m_search->statusLabel());
    }
    m_toolBar->addSeparator();
    for (int n : {1, 2, 5, 3, 4})
        m_toolBar->addAction(m_layoutButtons[size_t(n - 1)]);
    m_toolBar->addAction(act_SaveLayout);
    m_toolBar->addAction(act_ResetLayout);
    m_toolBar->widgetForAction(act_SaveLayout)->setObjectName(QStringLiteral("tbSaveLayout"));
    m_toolBar->widgetForAction(act_ResetLayout)->setObjectName(QStringLiteral("tbResetLayout"));
}

} // namespace zep
