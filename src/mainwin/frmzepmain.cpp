#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/editinfo.h"
#include "app/settings.h"
#include "app/translationslots.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "display/rendertxt.h"
#include "display/txtdrw.h"
#include "mainwin/concordantpanel.h"
#include "mainwin/imagesave.h"
#include "mainwin/interprogramlink.h"
#include "mainwin/strongnotes.h"
#include "mainwin/translationspanel.h"
#include "mainwin/translinking.h"
#include "textdb/bookref.h"
#include "textdb/calcpos.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include "display/ui/cellview.h" // completes the cell-view type the window header points to
#include "display/ui/frminfo2.h"
#include "display/ui/hintcontroller.h"
#include "display/ui/intlinwin.h"

#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/ui/intlincolumns.h"
#include "notes/ui/trnnotewin.h"
#include "print/print1.h"

#include "search/ui/searchwindows.h"

#include "concordant/ui/cview.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zep {

namespace {

const QString kLineOption = QStringLiteral("LineOption");
const QString kNoInterlinear =
    QStringLiteral("No interlinear for this passage. Press spacebar for only translations/notes");
const QString kStrongMissing = QStringLiteral("Strong.wl could not be found.");

bool isTextInput(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QTextEdit *>(o) ||
           qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QAbstractSpinBox *>(o) ||
           (qobject_cast<QComboBox *>(o) && static_cast<QComboBox *>(o)->isEditable());
}

QDockWidget *makePanel(QMainWindow *owner, const char *name, const QString &caption, int tag)
{
    auto *dock = new QDockWidget(caption, owner);
    dock->setObjectName(QLatin1String(name));
    dock->setProperty("tag", tag);
    // Only the concordant view may float in a window of its own.
    dock->setFeatures(tag == 2 ? QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable
                               : QDockWidget::DockWidgetMovable);
    return dock;
}

} // namespace

TFrmZEPMain::TFrmZEPMain(AppContext &app, QWidget *parent)
    : QMainWindow(parent), m_app(app),
      m_trnSlots(std::make_unique<TranslationSlots>(&app.messages())),
      m_translations(std::make_unique<TranslationsPanel>(*this, app, *m_trnSlots)),
      m_concordant(std::make_unique<ConcordantPanel>(*this, app)),
      m_strongNotes(std::make_unique<StrongNotesWindow>(*this, app))
{
    setObjectName(QStringLiteral("FrmZEPMain"));
    setDockNestingEnabled(true);
    m_historyTimer.setObjectName(QStringLiteral("TimerAddHistory"));
    m_historyTimer.setSingleShot(true);
    m_historyTimer.setInterval(3000);
    connect(&m_historyTimer, &QTimer::timeout, this,
            [this] { Q_EMIT historyOffered(m_historyPending); });

    buildPanels();
    buildMenus();
    wireToolForms();
    updateCaption();
    qApp->installEventFilter(this);
    resize(1200, 800);

    // Passages from the companion viewer, other programs and the other running copies.
    m_link = new InterProgramLink(m_app, this, m_trnSlots.get(), this);
    m_link->setPassageSelector(m_selPas);
    connect(m_link, &InterProgramLink::passageReceived, this, [this](const TPassageRef &p) {
        m_translations->follow(p);
        GoToPassage(p, PassageRefresh::NewPassage, true, true);
    });
}

TFrmZEPMain::~TFrmZEPMain()
{
    qApp->removeEventFilter(this);
    // Newest first: each form goes before the engines and stores it was made with.
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        delete it->data();
}

// --- Building ---------------------------------------------------------------------------

TTrnNoteWin *TFrmZEPMain::trnNoteWin() const
{
    return m_translations->window();
}

NotesSlots *TFrmZEPMain::notesSlots() const
{
    return m_translations->notes();
}

TCView *TFrmZEPMain::concordantView() const
{
    return m_concordant->view();
}

const TPassageRef &TFrmZEPMain::translationsPassage() const
{
    return m_translations->current();
}

void TFrmZEPMain::initTranslations(const std::function<void(const QString &)> &label)
{
    m_trnSlots->init(m_app.dirs().programDir, m_app.translationNames, label);
    if (trnNoteWin() && m_app.Settings) {
        const QList<TrnSource> sources = m_translations->openSources();
        if (m_print1)
            m_print1->notes = notesSlots();
        attachInterlinearColumns(sources);
        m_translations->restoreColumns();
    }
    // The search keeps readers of its own, so searching never moves the panel's readers.
    if (m_search)
        m_search->openTranslations(m_app.dirs().programDir, m_app.translationNames);
}

void TFrmZEPMain::attachInterlinearColumns(const QList<TrnSource> &sources)
{
    // The interlinear window's own translation columns read the same sources, with readers of
    // their own.
    if (!m_intLinWin || sources.isEmpty())
        return;
    m_intColumns = std::make_unique<TIntLinColumns>(*m_trnSlots, *m_app.Settings);
    m_intColumns->setSources(sources);
    m_intColumns->useNotes(m_app.messages(), m_app.dirs().programDir, m_app.dirs().notesDir);
    for (int c = 1; c <= TIntLinColumns::kMaxColumns; ++c)
        m_intColumns->setColumnSource(c, int(qMin<qsizetype>(c - 1, sources.size() - 1)));
    m_intColumns->loadState(*m_app.Settings);
    m_intColumns->passageAt = [this](qint32 position) {
        return PassageAt(m_app.IntLin->Calcpos(), *m_app.IntLin, position);
    };
    m_intColumns->attach(*m_intLinWin);
    m_intLinWin->setColumnNames(m_intColumns->columnNames());
    if (m_linking)
        m_linking->attach();
}

void TFrmZEPMain::releaseViews()
{
    // The concordant view's options belong to the preset, which the exit sequence writes next.
    m_concordant->saveSettings();
    releaseTranslations();
}

void TFrmZEPMain::releaseTranslations()
{
    if (m_link)
        m_link->shutdown();
    m_trnSlots->closeAll();
}

void TFrmZEPMain::createInterlinearWindow()
{
    if (!m_app.IntLin || !m_app.Settings)
        return;
    m_render = std::make_unique<TRenderTxt>();
    // The main-text row follows the script options and the main text as they change.
    useMainTextDisplayForm(*m_render, m_app);
    m_txtDrw = std::make_unique<TTxtDrw>(*m_app.IntLin, *m_render);
    auto *win = new TIntLinWin(*m_app.IntLin, *m_app.Settings, *m_txtDrw, *m_render, m_intStack);
    win->setObjectName(QStringLiteral("IntLinWin"));
    m_intStack->removeWidget(m_intCanvas);
    delete m_intCanvas;
    m_intCanvas = win;
    m_intStack->insertWidget(0, win);
    m_intLinWin = win;
    m_info2 = new TFrmInfo2(*m_app.IntLin, this);
    m_info2->zoom = [this] { return m_app.Settings ? m_app.Settings->zoom() : 1.0; };
    addIntLinWinSurface(*m_info2, *win, *m_txtDrw);
    connect(win, &TIntLinWin::navigateVerses, this, &TFrmZEPMain::moveVerses);
    connect(win, &TIntLinWin::navigateChapters, this, &TFrmZEPMain::moveChapters);
    connect(win, &TIntLinWin::navigatePosition, this, &TFrmZEPMain::goToPosition);
    connect(win, &TIntLinWin::commandRequested, this, [this](int command) {
        if (command == 33)
            pageUp();
        else if (command == 34)
            pageDown();
    });
    connect(win, &TIntLinWin::wordClicked, this, [this](const TCurrentWord &w) {
        setClickedWord(w.slot, w.position, w.cell);
        RunWordAction();
    });
    connect(win, &TIntLinWin::popupRequested, this,
            [this](TIntPopup kind, const QPoint &at) { showWordPopup(int(kind), at); });
    // The cell view shows the hovered word; a click there edits that word.
    connect(win, &TIntLinWin::wordHovered, this, [this](const TCurrentWord &w) {
        if (m_cellView && m_cellView->isVisible() && m_cellViewAction < 0) {
            m_cellViewPosition = w.position;
            m_cellViewCell = w.cell;
        }
    });
    win->wordCursorShape = [this](bool mainText) { return wordActionCursor(mainText); };
    // The program's hint window with its pauses, for every window.
    m_owned << new THintController(*m_render, this);
    // Columns and their position change the interlinear's height: the panels are stacked again.
    auto restack = [this] {
        if (!m_applyingLayout && !DPanel_Int->isHidden() && !DPanel_Int->isFloating())
            StackPanels(PanelInt, StackSetHeight, idealInterlinearHeight(), true);
    };
    connect(win, &TIntLinWin::columnsChanged, this, restack);
    connect(win, &TIntLinWin::layoutModeChanged, this, restack);
    createWordMenus();
}

void TFrmZEPMain::buildPanels()
{
    DPanel_Int = makePanel(this, "DPanel_Int", QStringLiteral("interlinear"), 1);
    DPanel_CV = makePanel(this, "DPanel_CV", QStringLiteral("concordant view"), 2);
    DPanel_SR = makePanel(this, "DPanel_SR", QStringLiteral("search results"), 3);
    DPanel_TN = makePanel(this, "DPanel_TN", QStringLiteral("translations"), 4);

    // The interlinear area: the canvas, or in its place the red notice for a passage the
    // interlinear text lacks.
    m_intStack = new QStackedWidget(DPanel_Int);
    m_intStack->setObjectName(QStringLiteral("intLinArea"));
    m_intCanvas = new QWidget(m_intStack);
    m_intCanvas->setObjectName(QStringLiteral("intCanvas"));
    m_intCanvas->setAutoFillBackground(true);
    m_noInterlinear = new QLabel(kNoInterlinear, m_intStack);
    m_noInterlinear->setObjectName(QStringLiteral("lblNoInterlinear"));
    m_noInterlinear->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noInterlinear->setWordWrap(true);
    m_noInterlinear->setMargin(8);
    QPalette pal = m_noInterlinear->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    m_noInterlinear->setPalette(pal);
    m_intStack->addWidget(m_intCanvas);
    m_intStack->addWidget(m_noInterlinear);
    createInterlinearWindow();
    DPanel_Int->setWidget(m_intStack);

    for (QDockWidget *d : {DPanel_CV, DPanel_SR, DPanel_TN})
        d->setWidget(new QWidget(d));
    m_translations->create(DPanel_TN);
    createSearchWindows();
    createConcordantView();
    createEditForm();
    buildPanelTitleBars();

    // No central widget: the client area is the interlinear panel's dock.
    setCentralWidget(nullptr);
    addDockWidget(Qt::LeftDockWidgetArea, DPanel_Int);
    addDockWidget(Qt::RightDockWidgetArea, DPanel_TN);
    addDockWidget(Qt::BottomDockWidgetArea, DPanel_SR);
    addDockWidget(Qt::BottomDockWidgetArea, DPanel_CV);
    // The layout shows what it arranges once the window is first shown.
    DPanel_TN->hide();
    DPanel_SR->hide();
    DPanel_CV->hide();
}

QAction *TFrmZEPMain::makeAction(const char *name, const QString &caption, QMenu *menu,
                                 bool checkable)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    if (menu)
        menu->addAction(a);
    return a;
}

void TFrmZEPMain::buildThemeMenu(QMenu *menu)
{
    // The themes are the installed widget styles; the stored name is kept when it is none.
    menu->setObjectName(QStringLiteral("menuTheme"));
    themeGroup = new QActionGroup(this);
    themeGroup->setObjectName(QStringLiteral("themeGroup"));
    const QString current = QApplication::style() ? QApplication::style()->name() : QString();
    for (const QString &key : QStyleFactory::keys()) {
        QAction *a = menu->addAction(key);
        a->setObjectName(QStringLiteral("miTheme_") + key);
        a->setCheckable(true);
        a->setChecked(key.compare(current, Qt::CaseInsensitive) == 0);
        themeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] {
            QApplication::setStyle(QStyleFactory::create(key));
            if (!m_app.StartingUp && m_app.Settings)
                m_app.Settings->TBXTheme = key;
        });
    }
}

void TFrmZEPMain::showAllCellView(bool on)
{
    if (!m_intLinWin || !m_app.IntLin || !m_app.Settings)
        return;
    TfrmCellView *view = ensureCellView();
    if (!view)
        return;
    m_cellViewAction = -1;
    view->setFollowing(false);
    view->setWindowTitle(QStringLiteral("All Cell View"));
    view->allCellViewChecked = on;
    view->setCaptionText(QStringLiteral("All Cell View"));
    FormPlace &place = m_app.Settings->forms[FormCellView];
    if (on) {
        // The window takes the bounds it had when it was last closed, in this run or before.
        if (!view->isVisible() && place.width > 0 && place.height > 0)
            view->setGeometry(place.left, place.top, place.width, place.height);
        // The word under a resting mouse shows at once, and a click there edits it; taken
        // first, as the new window may take the mouse from the interlinear.
        const TCurrentWord resting = m_intLinWin->hoverWord();
        view->show();
        view->raise();
        if (resting.valid()) {
            m_cellViewPosition = resting.position;
            m_cellViewCell = resting.cell;
            m_intLinWin->showInCellView(resting);
        }
    } else {
        const QRect r = view->geometry();
        place = {r.left(), r.top(), r.width(), r.height(), 0};
        view->hide();
    }
}

LineOptions &TFrmZEPMain::options()
{
    return m_app.Settings->active.lineOptions;
}

// --- Options ----------------------------------------------------------------------------

void TFrmZEPMain::toggleOption(QAction *action, const char *key, bool LineOptions::*member,
                               Refresh scope)
{
    if (!m_app.Settings)
        return;
    const bool on = action->isChecked();
    m_app.Settings->active.lineOptions.*member = on;
    m_app.Settings->edited.lineOptions.*member = on;
    if (m_app.IntLin) {
        // The walker's switches follow the options it obeys.
        TStreamSwitches &s = m_app.IntLin->Switches;
        s.toggles = options().toggles;
        s.TxtCmsShow = options().TxtCmsShow;
        s.ShowNonEntries = options().ShowNonEntries;
    }
    refresh(scope);
    m_app.writeOption(kLineOption, QLatin1String(key), on);
}

void TFrmZEPMain::setBlankIfSame(bool up)
{
    if (!m_app.Settings)
        return;
    QAction *self = up ? act_BlankIfSameUp : act_BlankIfSameDn;
    QAction *other = up ? act_BlankIfSameDn : act_BlankIfSameUp;
    if (self->isChecked())
        other->setChecked(false);
    for (LineOptions *o :
         {&m_app.Settings->active.lineOptions, &m_app.Settings->edited.lineOptions}) {
        o->BlankIfSameUp = act_BlankIfSameUp->isChecked();
        o->BlankIfSameDn = act_BlankIfSameDn->isChecked();
    }
    refresh(Refresh::Relayout);
    m_app.writeOption(kLineOption, QStringLiteral("BlankIfSameUp"), options().BlankIfSameUp);
    m_app.writeOption(kLineOption, QStringLiteral("BlankIfSameDn"), options().BlankIfSameDn);
}

void TFrmZEPMain::setShowVarMode(int mode)
{
    if (!m_app.Settings)
        return;
    m_app.Settings->active.lineOptions.ShowVarMode = mode;
    m_app.Settings->edited.lineOptions.ShowVarMode = mode;
    refresh(Refresh::Relayout);
    m_app.writeOption(kLineOption, QStringLiteral("ShowVarMode"), qint32(mode));
}

void TFrmZEPMain::setGreekFont(bool modern)
{
    if (!m_app.Settings)
        return;
    Act_UncialKoineFont->setChecked(!modern);
    Act_ModernGreekFont->setChecked(modern);
    for (LineOptions *o :
         {&m_app.Settings->active.lineOptions, &m_app.Settings->edited.lineOptions}) {
        o->translit = false;
        o->ModernGreek = modern;
    }
    if (m_app.IntLin) {
        const QString font = modern ? QStringLiteral("symbol") : QStringLiteral("koine ZEP");
        const qint32 height = modern ? -16 : -13;
        for (TWl *wl : {&m_app.IntLin->Wl, &m_app.IntLin->WlCommitted}) {
            Tsubl &main = wl->slot(0);
            if (main.fonts[0].name.compare(font,
                                           modern ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0) {
                for (TSublFont &f : main.fonts)
                    f.name = font;
                main.fonts[0].height = height;
            }
        }
    }
    if (m_app.StartingUp)
        return;
    refresh(Refresh::RelayoutAndSearch);
    m_app.writeOption(kLineOption, QStringLiteral("Translit"), false);
    m_app.writeOption(kLineOption, QStringLiteral("ModernGreek"), modern);
}

std::array<bool, 5> TFrmZEPMain::toggledVariants(std::array<bool, 5> states, int count, int index)
{
    count = qBound(0, count, 5);
    if (index < 0 || index >= count)
        return states;
    states[size_t(index)] = !states[size_t(index)];
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = any || states[size_t(i)];
    if (!any)
        states[size_t(count == 2 && index == 0 ? 1 : 0)] = true;
    return states;
}

void TFrmZEPMain::toggleVariant(int index)
{
    if (!m_app.Settings || !m_app.IntLin)
        return;
    const int count = int(qMin<qsizetype>(m_app.IntLin->VariantCaptions.size(), kVariantCommands));
    const auto states = toggledVariants(options().variantBool, count, index);
    m_app.Settings->active.lineOptions.variantBool = states;
    m_app.Settings->edited.lineOptions.variantBool = states;
    m_app.IntLin->Switches.variantBool = states;
    for (int i = 0; i < kVariantCommands; ++i)
        variantCommands[size_t(i)]->setChecked(states[size_t(i)]);
    if (!m_app.access().WriteVariantSwitches(m_app.Settings->active.presetName, *m_app.Settings))
        m_app.messages().error(
            QStringLiteral("Write Error ") +
            m_app.store().filePath(presetKey(m_app.Settings->active.presetName)));
    refresh(Refresh::Relayout);
}

void TFrmZEPMain::toggleSublinear(int slot)
{
    if (!m_app.IntLin || slot < 0 || slot >= int(m_app.IntLin->Wl.count))
        return;
    const bool on = sublinearCommands[size_t(slot)]->isChecked();
    m_app.IntLin->Wl.slot(slot).visible = on;
    if (slot < int(m_app.IntLin->WlCommitted.count))
        m_app.IntLin->WlCommitted.slot(slot).visible = on;
    m_app.mainCaption = m_app.buildMainCaption();
    refresh(Refresh::Relayout);
}

void TFrmZEPMain::rebuildSublinearCommands()
{
    const int count = m_app.IntLin ? int(m_app.IntLin->WlCommitted.count) : 0;
    for (int i = 0; i < kSublinearCommands; ++i) {
        QAction *a = sublinearCommands[size_t(i)];
        if (i >= count) {
            a->setVisible(false);
            continue;
        }
        const Tsubl &s = m_app.IntLin->WlCommitted.slot(i);
        a->setText(s.caption());
        a->setToolTip(s.desS);
        a->setStatusTip(s.desS);
        a->setChecked(s.visible);
        a->setVisible(true);
    }
}

void TFrmZEPMain::initMenus()
{
    if (!m_app.Settings)
        return;
    settleToolForms();
    const LineOptions &o = options();
    for (const BoundToggle &t : m_toggles)
        t.action->setChecked(o.*t.member);
    act_BlankIfSameUp->setChecked(o.BlankIfSameUp);
    act_BlankIfSameDn->setChecked(o.BlankIfSameDn);
    const std::array<QAction *, 3> varItems{act_VariantsHorizontal, act_VariantsVertical1,
                                            act_VariantsVertical2};
    varItems[size_t(qBound(0, o.ShowVarMode, 2))]->setChecked(true);
    Act_ModernGreekFont->setChecked(o.ModernGreek);
    Act_UncialKoineFont->setChecked(!o.ModernGreek && !o.translit);
    act_FloatingCVbox->setChecked(m_app.Settings->FloatingCVbox);
    act_Synchronize2ZEP->setChecked(m_app.Settings->Synchronize2ZEP);

    const QStringList captions = m_app.IntLin ? m_app.IntLin->VariantCaptions : QStringList();
    for (int i = 0; i < kVariantCommands; ++i) {
        QAction *a = variantCommands[size_t(i)];
        a->setVisible(i < captions.size());
        a->setText(i < captions.size() ? captions[i] : QString());
        a->setChecked(o.variantBool[size_t(i)]);
    }
    // Greek font commands only make sense over a Greek main text.
    Act_UncialKoineFont->setVisible(!m_app.HebrewMainText);
    Act_ModernGreekFont->setVisible(!m_app.HebrewMainText);
    rebuildSublinearCommands();
    rebuildPresetMenu();
    // Saved on: the command runs as at the start-up's menu step.
    if (m_app.Settings->NonInterlinearMode && Act_NonInterlinearMode &&
        !Act_NonInterlinearMode->isChecked())
        Act_NonInterlinearMode->trigger();
    for (QAction *a : themeGroup->actions()) {
        if (a->text().compare(m_app.Settings->TBXTheme, Qt::CaseInsensitive) == 0 &&
            !a->isChecked())
            a->trigger();
    }
}

void TFrmZEPMain::rebuildPresetMenu()
{
    for (QAction *a : m_presetGroup->actions()) {
        m_presetGroup->removeAction(a);
        delete a;
    }
    menuPreset->clear();
    QStringList names = m_app.access().presetNames();
    names.sort(Qt::CaseInsensitive);
    const QString current = m_app.Settings ? m_app.Settings->active.presetName : QString();
    for (const QString &name : names) {
        auto *a = new QAction(name, m_presetGroup);
        a->setObjectName(QStringLiteral("miPreset_") + name);
        a->setCheckable(true);
        a->setChecked(name.compare(current, Qt::CaseInsensitive) == 0);
        menuPreset->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { ApplyPreset(name, true); });
    }
}

void TFrmZEPMain::refresh(Refresh scope)
{
    (void)scope;
    if (m_app.StartingUp)
        return;
    updatePassageLabel();
    if (m_intLinWin && !noInterlinearShown()) {
        m_intLinWin->Repaint(scope == Refresh::Redraw ? 2 : 4);
        return;
    }
    if (m_intCanvas)
        m_intCanvas->update();
}

// --- Zoom -------------------------------------------------------------------------------

int TFrmZEPMain::zoomLevel() const
{
    return m_app.Settings ? m_app.Settings->zoomIdx() : 0;
}

void TFrmZEPMain::SetZoom(int level)
{
    level = qBound(0, level, kMaxZoomIdx);
    QWidget *focus = QApplication::focusWidget();
    if (m_app.Settings)
        m_app.Settings->setZoomIdx(level);
    refresh(Refresh::Relayout);
    updateCaption();
    if (focus)
        focus->setFocus();
}

QString TFrmZEPMain::captionText() const
{
    const double factor = 1.0 + zoomLevel() / 16.0;
    QString caption = QStringLiteral("Zephalon  zoom : ") + QString::asprintf("%2.2f", factor);
    if (m_app.InstanceNo > 1)
        caption.prepend(QStringLiteral("  [%1]  ").arg(m_app.InstanceNo));
    return caption;
}

void TFrmZEPMain::updateCaption()
{
    setWindowTitle(captionText());
}

// --- Navigation -------------------------------------------------------------------------

void TFrmZEPMain::GoToPassage(const TPassageRef &passage, PassageRefresh refresh, bool display,
                              bool updateTranslations)
{
    const TPassageRef p = passage;
    if (historyRecording) {
        m_historyPending = p;
        m_historyTimer.start();
    }
    m_current = p;
    if (updateTranslations)
        m_translations->follow(p);
    if (m_presetGuard) {
        ++m_deferredDisplays;
        return;
    }
    m_intPassage = p;
    if (m_app.IntLin)
        m_app.IntLin->Calcpos().setBks(p.Bks);
    if (!display)
        return;

    bool displayed = false;
    const QString preset = presetForPassage(p);
    if (!preset.isEmpty()) {
        ApplyPreset(preset, updateTranslations);
        displayed = true;
    }
    if (!displayed)
        DisplayPassage(refresh, true, updateTranslations);
    if (m_deferredDisplays > 0)
        DisplayPassage(refresh, true, updateTranslations);
    m_deferredDisplays = 0;
}

void TFrmZEPMain::DisplayPassage(PassageRefresh refresh, bool refreshSearchResults,
                                 bool updateTranslations)
{
    (void)refreshSearchResults;
    if (m_linking)
        m_linking->followMainText(); // the links of the text now shown
    bool valid = false;
    if (m_app.IntLin) {
        TintLin &il = *m_app.IntLin;
        TCalcpos &books = il.Calcpos();
        books.setBks(m_intPassage.Bks);
        // Passages from translations carry the kept code ("LUK" for a text's "LUC").
        for (int b = 1; !books.found() && b <= books.bookCount(); ++b) {
            if (displayBookCode(books.book(b).Code) == m_intPassage.Bks) {
                m_intPassage.Bks = books.book(b).Code;
                books.setBks(m_intPassage.Bks);
            }
        }
        if (!books.found() && books.bookCount() > 0) {
            // The text lacks the book: its first verse becomes the passage of every panel, so
            // none is left on a passage the others do not show.
            m_intPassage = PassageAt(books, il, 1);
            books.setBks(m_intPassage.Bks);
            m_current = m_intPassage;
            m_translations->follow(m_intPassage);
            updateTranslations = true;
        }
        valid = books.found();
        if (valid)
            m_currentPosition = PositionOf(books, il, m_intPassage);
    }
    if (valid) {
        m_intStack->setCurrentWidget(m_intCanvas);
        DPanel_Int->setWindowTitle(QStringLiteral("interlinear"));
        if (m_intLinWin) {
            m_intLinWin->setPassage(m_intPassage);
            if (refresh == PassageRefresh::NewPassage) {
                m_intLinWin->Repaint(4);
            }
        }
    } else {
        m_intStack->setCurrentWidget(m_noInterlinear);
    }
    // Also while the panel is hidden: a later layout shows it on this passage. Only a
    // repaint is scheduled, which a hidden panel skips.
    if (updateTranslations)
        m_translations->show();
    updatePassageLabel();
    if (m_link)
        m_link->sendPassage(m_intPassage, m_translations->current());
}

bool TFrmZEPMain::noInterlinearShown() const
{
    return m_intStack->currentWidget() == m_noInterlinear;
}

void TFrmZEPMain::updatePassageLabel()
{
    if (!m_passageLabel)
        return;
    if (noInterlinearShown()) {
        m_passageLabel->setText(FormatPassage(m_current));
        return;
    }
    QString text = FormatPassage(m_intPassage);
    if (m_app.IntLin) {
        const TCalcpos &books = m_app.IntLin->Calcpos();
        const QString name = books.found() ? books.Bkn() : QString();
        if (!name.isEmpty())
            text = name + QStringLiteral("  ") + text;
    }
    m_passageLabel->setText(text);
}

void TFrmZEPMain::goToPosition(qint32 position)
{
    if (!m_app.IntLin)
        return;
    TintLin &il = *m_app.IntLin;
    const TPassageRef p =
        PassageAt(il.Calcpos(), il, qBound<qint32>(1, position, il.Gs.lastPosition()));
    GoToPassage(p, PassageRefresh::NewPassage, true, true);
}

void TFrmZEPMain::moveVerses(int delta)
{
    if (!m_app.IntLin || delta == 0)
        return;
    goToPosition(m_app.IntLin->MoveVerses(m_currentPosition, delta, true).position);
}

void TFrmZEPMain::moveChapters(int delta)
{
    if (!m_app.IntLin || delta == 0)
        return;
    const TCalcpos &books = m_app.IntLin->Calcpos();
    int current = -1;
    for (int r = 0; r < books.recordCount(); ++r) {
        if (books.record(r).Start <= m_currentPosition)
            current = r;
        else
            break;
    }
    if (current < 0)
        return;
    const int target = qBound(0, current + delta, books.recordCount() - 1);
    if (target == current)
        return;
    TPassageRef p;
    p.Bks = books.book(books.record(target).Book).Code;
    p.Chapter = books.record(target).Chapter;
    p.Verse = 1;
    GoToPassage(p, PassageRefresh::NewPassage, true, true);
}

void TFrmZEPMain::pageDown()
{
    if (!m_intLinWin || m_intLinWin->lineStarts().isEmpty() || !m_app.IntLin)
        return;
    // The last verse shown becomes the first.
    const qint32 last = m_intLinWin->lineStarts().last();
    const TintLin &il = *m_app.IntLin;
    qint32 marker = last;
    while (marker > m_currentPosition && !isVerseMarker(il.Gs.at(marker)))
        --marker;
    if (marker > m_currentPosition)
        goToPosition(marker);
    else
        moveVerses(1);
}

void TFrmZEPMain::pageUp()
{
    if (!m_intLinWin || !m_app.IntLin)
        return;
    const TintLin &il = *m_app.IntLin;
    const QList<qint32> &starts = m_intLinWin->lineStarts();
    const qint32 end = starts.isEmpty() ? m_currentPosition : starts.last();
    int shown = 0;
    for (qint32 p = m_currentPosition; p <= end && p <= il.Gs.lastPosition(); ++p)
        shown += isVerseMarker(il.Gs.at(p)) ? 1 : 0;
    moveVerses(-qMax(1, shown / 2));
}

// --- Presets ----------------------------------------------------------------------------

bool TFrmZEPMain::loadPreset(const QString &name)
{
    if (!m_app.Settings || !m_app.IntLin || !m_app.access().presetExists(name))
        return false;
    TintLin &il = *m_app.IntLin;
    TSettings &s = *m_app.Settings;
    const IniFile ini = m_app.access().OpenPreset(name, false);
    QString mainText = il.MainTextName;
    TWl wl;
    s.setLayoutDefaults(wl);
    s.ReadPreset(ini, true, {wl, mainText});
    if (mainText.isEmpty() || !QFileInfo::exists(il.InterlinearDir + mainText))
        return false;
    const bool newText = mainText.compare(il.MainTextNameCommitted, Qt::CaseInsensitive) != 0;
    il.Wl = wl;
    il.setMainText(mainText);
    if (newText && !il.ReadGroundStream()) {
        m_app.messages().error(QStringLiteral("Open Error ") + il.DataDir + mainText +
                               QStringLiteral(".gs"));
        m_app.Revert();
        return false;
    }
    // The bookkeeping of the edits so far is kept before the word lists are read again.
    WriteEditInfo(m_app.store(), il);
    if (!il.LoadAtStartUp(m_app.messages())) {
        m_app.Revert();
        if (newText)
            il.setMainText(il.MainTextNameCommitted);
        il.ReadGroundStream();
        il.LoadAtStartUp(m_app.messages());
        return false;
    }
    s.edited.presetName = name;
    m_app.access().remember(ini);
    m_app.HebrewMainText =
        il.Wl.slot(0).lng.compare(QStringLiteral("hebrew"), Qt::CaseInsensitive) == 0;
    m_app.Commit();
    return true;
}

void TFrmZEPMain::ApplyPreset(const QString &name, bool updateTranslations)
{
    if (m_presetGuard)
        return;
    m_presetGuard = true;
    DPanel_Int->setWindowTitle(QStringLiteral("interlinear loading..."));
    DPanel_Int->repaint();
    HideDependentToolWindows();

    const QString textBefore = m_app.IntLin ? m_app.IntLin->MainTextName : QString();
    const bool loaded = loadPreset(name);
    if (loaded)
        searchTextChanged(m_app.IntLin->MainTextName.compare(textBefore, Qt::CaseInsensitive));
    if (loaded && m_app.Settings) {
        TSettings &s = *m_app.Settings;
        const Testaments covered = m_app.presetTestaments(name);
        if (coversAny(covered, Testaments::New))
            s.edited.presetNT = s.active.presetNT = name;
        if (coversAny(covered, Testaments::Old))
            s.edited.presetOT = s.active.presetOT = name;
    }
    initMenus();
    for (QAction *a : m_presetGroup->actions())
        a->setChecked(a->text() == (m_app.Settings ? m_app.Settings->active.presetName : name));

    m_presetGuard = false;
    m_deferredDisplays = 0;
    DPanel_Int->setWindowTitle(QStringLiteral("interlinear"));
    m_intPassage = m_current;
    DisplayPassage(PassageRefresh::Relayout, true, updateTranslations);
}

// --- Word actions -----------------------------------------------------------------------

bool TFrmZEPMain::RunWordAction()
{
    if (m_app.StartingUp)
        return false;
    const TWordAction &a = m_actions.entry(clickContext);
    switch (a.code) {
    case ActNone:
        return false;
    case ActNavigate:
        GoToPassage(SelectorPassage, PassageRefresh::Relayout, true, true);
        return true;
    case ActStrongNotes:
        if (!m_app.IntLin || m_app.IntLin->Special.strong <= 0) {
            m_app.messages().information(kStrongMissing);
            return true;
        }
        return showStrongNoteForWord(m_clickedPosition);
    case ActInterlinearEdit:
        if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
            return markNonEditedRange(QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        return openEditForm(m_clickedSlot, m_clickedPosition, m_clickedCell);
    case ActSearch:
    case ActSearchPlus:
    case ActConcordantView:
        // The word's rows in the cell view; the entry picked there is searched.
        if (openCellViewForAction(a.code, a.caption))
            return true;
        return runWordSearch(a.code, std::max(0, m_clickedSlot), m_clickedPosition);
    default:
        return deliverRangePassage(a.code);
    }
}

// --- Keys and wheel ---------------------------------------------------------------------

int TFrmZEPMain::KeyDispatch(QObject *sender, int key, Qt::KeyboardModifiers shift, bool keyDown)
{
    (void)sender;
    if (!keyDown || m_app.StartingUp)
        return key;
    if (wordKeys(sender, key, shift) == 0)
        return 0;
    if (key == Qt::Key_F3 && !(shift & (Qt::ControlModifier | Qt::AltModifier)) && m_search) {
        showSearchAsF3(-1);
        return 0;
    }
    if (key == Qt::Key_F7 && m_memoWin) {
        showMemoWindow();
        return 0;
    }
    if (key == Qt::Key_F8 && strongNoteForm()) {
        showStrongNoteForm();
        return 0;
    }
    if (key == Qt::Key_F10 && m_selPas) {
        setBookmark();
        return 0;
    }
    // Esc hands the screen back to the program that last asked for a passage.
    if (key == Qt::Key_Escape && shift == Qt::NoModifier && m_link && sender &&
        sender->isWidgetType() && static_cast<QWidget *>(sender)->window() == this) {
        m_link->escape();
        return 0;
    }
    // Space re-applies the layout, unless it is typed into a text field.
    if (key == Qt::Key_Space && !(shift & (Qt::ControlModifier | Qt::AltModifier)) &&
        !isTextInput(sender)) {
        ApplyLayout(currentLayout(), true);
        return 0;
    }
    if (shift & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_0:
            SetZoom(0);
            return 0;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            SetZoom(zoomLevel() + 2);
            return 0;
        case Qt::Key_Minus:
            SetZoom(zoomLevel() - 2);
            return 0;
        default:
            break;
        }
    }
    return key;
}

void TFrmZEPMain::addWheelTarget(QScrollBar *bar)
{
    m_wheelTargets.append(bar);
}

bool TFrmZEPMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (KeyDispatch(watched, k->key(), k->modifiers(), true) == 0)
            return true;
    } else if (event->type() == QEvent::Wheel && !m_app.StartingUp) {
        QWidget *focus = QApplication::focusWidget();
        if (m_intLinWin && focus && m_intLinWin->isAncestorOf(focus)) {
            const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (dy > 0)
                m_intLinWin->lineUp(false);
            else if (dy < 0)
                m_intLinWin->lineDown(false);
            return true;
        }
        if (m_translations->wheel(focus, static_cast<QWheelEvent *>(event)->angleDelta().y()))
            return true;
        for (const QPointer<QScrollBar> &bar : m_wheelTargets) {
            if (!bar || bar != focus)
                continue;
            const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (dy == 0)
                break;
            bar->triggerAction(dy > 0 ? QAbstractSlider::SliderSingleStepSub
                                      : QAbstractSlider::SliderSingleStepAdd);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- PNG --------------------------------------------------------------------------------

QString TFrmZEPMain::pngFileName(const TPassageRef &passage)
{
    return displayBookCode(passage.Bks) + QString::number(passage.Chapter) + QLatin1Char('_') +
           QString::number(passage.Verse) + QStringLiteral(".png");
}

QImage TFrmZEPMain::interlinearImage() const
{
    if (m_intLinWin && !noInterlinearShown()) {
        // The current page as the window drew it, one pixel wider and higher, down to its
        // last whole line: a line the window's bottom edge cuts is left out.
        m_intLinWin->Repaint(2);
        const QImage &page = m_intLinWin->bitmap();
        const int height = qBound(1, m_intLinWin->wholeLinesHeight(), qMax(1, page.height()));
        QImage image(page.width() + 1, height + 1, QImage::Format_RGB32);
        image.fill(page.isNull() ? QColor(Qt::white) : page.pixelColor(0, 0));
        QPainter p(&image);
        p.drawImage(QPoint(0, 0), page, QRect(0, 0, page.width(), height));
        return image;
    }
    return QImage();
}

void TFrmZEPMain::exportInterlinearPng()
{
    const QImage image = interlinearImage();
    if (image.isNull())
        return;
    saveImageAsPng(this, image, pngFileName(m_intPassage), m_app.messages());
}

// --- Start-up and exit ------------------------------------------------------------------

void TFrmZEPMain::restoreFromSettings()
{
    if (!m_app.Settings)
        return;
    const FormPlace &place = m_app.Settings->forms[FormMain];
    if (place.width > 0 && place.height > 0)
        setGeometry(place.left, place.top, place.width, place.height);
    m_actions.setMainTextAction(m_app.Settings->Gndmode);
    m_actions.setSublinearAction(m_app.Settings->Intmode);
    updateWordMenuChecks();
    m_actions.setSelectorPurpose(ActNavigate);
    loadLayouts();
    loadNavigationState();
    if (m_search)
        m_search->loadState(*m_app.Settings);
    searchTextChanged(false);
}

void TFrmZEPMain::showAtStart(bool firstStart)
{
    (void)firstStart;
    restoreFromSettings();
    if (m_app.Settings) {
        m_intPassage = m_app.Settings->active.passages[0];
        m_translations->follow(m_app.Settings->active.passages[1]);
        m_current = m_intPassage;
        m_historyPending = m_current;
    }
    updateCaption();
    // The saved passages became the active ones after the panel was first filled.
    m_translations->loadState();
    DisplayPassage(PassageRefresh::NewPassage, true, true);
    if (firstStart) {
        // The search results must not start below the window's last text line.
        const int limit = height() - fontMetrics().height();
        for (TLayoutSlot &slot : m_layouts)
            slot.panel(PanelSR).restoreTop = std::min(slot.panel(PanelSR).restoreTop, limit);
    }
    selectLayout(currentLayout());
    const int status = m_app.Settings ? m_app.Settings->forms[FormMain].status : 2;
    if (status == 3)
        showMaximized();
    else if (status == 1)
        showMinimized();
    else
        showNormal();
    // The dock sizes need the shown window's size.
    QTimer::singleShot(0, this, [this] { ApplyLayout(currentLayout(), false); });
}

void TFrmZEPMain::finishStartup()
{
    m_historyTimer.start();
    setEnabled(true);
    updateCaption();
    updatePassageLabel();
    QWidget *target = m_intStack->currentWidget();
    if (auto *bar = target->findChild<QScrollBar *>(QStringLiteral("KeyScrollBar")))
        target = bar;
    if (noInterlinearShown() && trnNoteWin() && DPanel_TN->isVisible())
        target = trnNoteWin()->scrollBar();
    target->setFocus();
}

void TFrmZEPMain::gatherWindowState()
{
    if (!m_app.Settings)
        return;
    TSettings &s = *m_app.Settings;
    FormPlace &place = s.forms[FormMain];
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    place.left = r.left();
    place.top = r.top();
    place.width = r.width();
    place.height = r.height();
    if (!isVisible())
        place.status = 0;
    else if (isMinimized())
        place.status = 1;
    else if (isMaximized())
        place.status = 3;
    else
        place.status = 2;
    for (SettingsCopy *c : {&s.active, &s.edited}) {
        c->passages[0] = m_intPassage;
        c->passages[1] = m_translations->start();
    }
    m_translations->saveState();
    if (m_intColumns)
        m_intColumns->saveState(s);
    if (m_cellView && act_ShowAllCellView && act_ShowAllCellView->isChecked()) {
        const QRect r = m_cellView->geometry();
        s.forms[FormCellView] = {r.left(), r.top(), r.width(), r.height(), 2};
    }
    storeLayouts();
    saveNavigationState();
    if (m_search)
        m_search->saveState(s);
}

void TFrmZEPMain::closeEvent(QCloseEvent *event)
{
    if (!m_app.ExitDone) {
        if (m_app.StartingUp || !m_exitHandler) {
            event->ignore();
            return;
        }
        m_exitHandler();
    }
    if (!m_app.ExitDone) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace zep
