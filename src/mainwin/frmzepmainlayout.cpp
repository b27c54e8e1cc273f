// The main window's layouts: five saved arrangements of the four panels, and the stacks of
// panels within one dock (minimize to the caption bar, maximize, restore).

#include "mainwin/frmzepmain.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "app/settingsaccess.h"
#include "app/translationslots.h"
#include "core/inifile.h"

#include "display/ui/cellview.h"
#include "display/ui/intlinwin.h"
#include "notes/ui/trnnotewin.h"
#include "search/ui/searchwindows.h"
#include "search/ui/srchresults.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace zep {

namespace {

constexpr int kRightDockMargin = 25;

Qt::DockWidgetArea areaOf(int dockTag)
{
    switch (dockTag) {
    case DockRight:
        return Qt::RightDockWidgetArea;
    case DockBottom:
        return Qt::BottomDockWidgetArea;
    case DockTop:
        return Qt::TopDockWidgetArea;
    default: // the client area is the left dock area of a window without a central widget
        return Qt::LeftDockWidgetArea;
    }
}

struct LayoutCommand
{
    int number;
    const char *menuName;
    const char *menuText;
    const char *buttonName;
    const char *buttonText;
};

const LayoutCommand kLayoutCommands[kLayoutCount] = {
    {1, "miLM_STD", "\"Layout 1\"  [L1]", "sbtn_STD", "L&1"},
    {2, "miLM_TRN", "\"Layout 2\"  [L2]", "sbtn_TRN", "L&2"},
    {3, "miLM_CV", "\"Concordant View\"  [CV]", "sbtn_CV", "&CV"},
    {4, "miLM_SR", "\"Search Results\"  [SR]", "sbtn_SR", "S&R"},
    {5, "miLM_INT", "\"Interlinear\"  [Int]", "sbtn_INT", "In&t"},
};

} // namespace

QDockWidget *TFrmZEPMain::panel(int tag) const
{
    switch (tag) {
    case PanelInt:
        return DPanel_Int;
    case PanelCV:
        return DPanel_CV;
    case PanelSR:
        return DPanel_SR;
    case PanelTN:
        return DPanel_TN;
    default:
        return nullptr;
    }
}

int TFrmZEPMain::currentLayout() const
{
    return m_app.Settings ? std::clamp(int(m_app.Settings->DpanelMode), 1, kLayoutCount) : 1;
}

bool TFrmZEPMain::panelHasContent(int tag) const
{
    switch (tag) {
    case PanelInt:
        return true;
    case PanelTN:
        return trnNoteWin() != nullptr && m_trnSlots->count() > 0;
    case PanelSR:
        return m_search != nullptr;
    case PanelCV:
        return concordantView() != nullptr;
    default:
        return false;
    }
}

// --- Commands and caption bars -----------------------------------------------------------

void TFrmZEPMain::buildLayoutCommands(QMenu *view)
{
    QMenu *menu = view->addMenu(QStringLiteral("Layout"));
    menu->setObjectName(QStringLiteral("menuLayout"));
    for (int n : {1, 2, 5, 3, 4}) {
        const LayoutCommand &c = kLayoutCommands[n - 1];
        QAction *item = makeAction(c.menuName, QString::fromUtf8(c.menuText), menu, true);
        QAction *button = makeAction(c.buttonName, QString::fromUtf8(c.buttonText), nullptr, true);
        button->setToolTip(QStringLiteral("\"L%1\" layout").arg(n));
        connect(item, &QAction::triggered, this, [this, n] { selectLayout(n); });
        connect(button, &QAction::triggered, this, [this, n] { selectLayout(n); });
        m_layoutActions[size_t(n - 1)] = item;
        m_layoutButtons[size_t(n - 1)] = button;
    }
    m_layoutButtons[2]->setToolTip(QStringLiteral("\"Concordant View\" layout"));
    m_layoutButtons[3]->setToolTip(QStringLiteral("\"Search Results\" layout"));
    m_layoutButtons[4]->setToolTip(QStringLiteral("\"Interlinear\" layout"));
    menu->addSeparator();
    act_SaveLayout = makeAction(
        "act_SaveLayout", QStringLiteral("Save layout changes under selected layout  [S]"), menu);
    act_ResetLayout = makeAction("act_ResetLayout",
                                 QStringLiteral("Reset selected layout to default  [R]"), menu);
    act_SaveLayout->setIconText(QStringLiteral("S"));
    act_SaveLayout->setToolTip(QStringLiteral("Save layout changes under selected layout"));
    act_ResetLayout->setIconText(QStringLiteral("R"));
    act_ResetLayout->setToolTip(QStringLiteral("Reset selected layout to default"));
    connect(act_SaveLayout, &QAction::triggered, this, &TFrmZEPMain::SaveLayout);
    connect(act_ResetLayout, &QAction::triggered, this, &TFrmZEPMain::ResetLayout);
}

void TFrmZEPMain::buildPanelTitleBars()
{
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        QDockWidget *dock = panel(tag);
        auto *bar = new QWidget(dock);
        bar->setObjectName(dock->objectName() + QStringLiteral("_caption"));
        bar->setFixedHeight(kCollapsedHeight);
        bar->setAutoFillBackground(true);
        bar->setBackgroundRole(QPalette::Button);
        auto *row = new QHBoxLayout(bar);
        // The dock sizes a collapsed panel from the caption's size hint: 19 + 2 = 21.
        row->setContentsMargins(6, 1, 2, 1);
        row->setSpacing(1);
        auto *caption = new QLabel(dock->windowTitle(), bar);
        connect(dock, &QDockWidget::windowTitleChanged, caption, &QLabel::setText);
        row->addWidget(caption, 1);
        for (int b = 0; b < 2; ++b) {
            auto *button = new QToolButton(bar);
            button->setObjectName(dock->objectName() +
                                  (b == 0 ? QStringLiteral("_min") : QStringLiteral("_max")));
            button->setAutoRaise(true);
            button->setFixedSize(19, 19);
            button->setProperty("tag", tag);
            row->addWidget(button);
            m_panelButtons[size_t(tag - 1)][size_t(b)] = button;
            connect(button, &QToolButton::clicked, this, [this, tag, b] {
                if (b == 0)
                    panelMinimizeOrRestore(tag);
                else
                    panelMaximizeOrRestore(tag);
            });
        }
        dock->setTitleBarWidget(bar);
        updatePanelButtons(tag);
    }
}

void TFrmZEPMain::updatePanelButtons(int tag)
{
    const TStackEntry &live = panelState(tag);
    auto &buttons = m_panelButtons[size_t(tag - 1)];
    if (!buttons[0])
        return;
    // Each button shows its "restore" picture while its state is on.
    buttons[0]->setIcon(style()->standardIcon(live.minimized ? QStyle::SP_TitleBarNormalButton
                                                             : QStyle::SP_TitleBarMinButton));
    buttons[1]->setIcon(style()->standardIcon(live.maximized ? QStyle::SP_TitleBarNormalButton
                                                             : QStyle::SP_TitleBarMaxButton));
    buttons[0]->setToolTip(live.minimized ? QStringLiteral("Restore") : QStringLiteral("Minimize"));
    buttons[1]->setToolTip(live.maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
}

void TFrmZEPMain::setPanelCollapsed(int tag, bool collapsed)
{
    QDockWidget *dock = panel(tag);
    // The content keeps its place but no height, so the dock is as high as its caption bar.
    // Hiding it instead would make the dock as narrow as its caption, and the dock area
    // beside the stack would take the width.
    if (QWidget *content = dock->widget())
        content->setMaximumHeight(collapsed ? 0 : QWIDGETSIZE_MAX);
}

// --- Layouts -----------------------------------------------------------------------------

void TFrmZEPMain::loadLayouts()
{
    IniFile ini;
    if (m_app.Settings)
        sectionsToIni(m_app.Settings->panelSections, ini);
    for (int n = 1; n <= kLayoutCount; ++n) {
        TLayoutSlot slot = defaultLayoutSlot(n);
        readLayoutSlot(ini, n, slot);
        layoutSlot(n) = slot;
    }
}

void TFrmZEPMain::storeLayouts()
{
    if (!m_app.Settings)
        return;
    IniFile ini;
    sectionsToIni(m_app.Settings->panelSections, ini);
    for (int n = 1; n <= kLayoutCount; ++n)
        writeLayoutSlot(ini, n, layoutSlot(n));
    m_app.Settings->panelSections = iniToSections(ini);
}

void TFrmZEPMain::selectLayout(int n)
{
    for (int i = 0; i < kLayoutCount; ++i) {
        if (m_layoutActions[size_t(i)])
            m_layoutActions[size_t(i)]->setChecked(i + 1 == n);
        if (m_layoutButtons[size_t(i)])
            m_layoutButtons[size_t(i)]->setChecked(i + 1 == n);
    }
    ApplyLayout(n, true);
}

void TFrmZEPMain::ApplyLayout(int n, bool lock)
{
    n = std::clamp(n, 1, kLayoutCount);
    const bool frozen = lock && updatesEnabled();
    if (frozen)
        setUpdatesEnabled(false);
    m_applyingLayout = true;
    if (m_app.Settings)
        m_app.Settings->DpanelMode = n;
    for (int i = 0; i < kLayoutCount; ++i) {
        if (m_layoutActions[size_t(i)])
            m_layoutActions[size_t(i)]->setChecked(i + 1 == n);
        if (m_layoutButtons[size_t(i)])
            m_layoutButtons[size_t(i)]->setChecked(i + 1 == n);
    }
    const TLayoutSlot &slot = layoutSlot(n);

    // Panels by dock area, in their stack order.
    std::map<int, QList<int>> byArea;
    for (int tag = 1; tag <= kPanelCount; ++tag)
        byArea[int(areaOf(slot.panel(tag).dockTag))].append(tag);
    for (auto &[area, tags] : byArea) {
        std::stable_sort(tags.begin(), tags.end(), [&slot](int a, int b) {
            return slot.panel(a).DockPos < slot.panel(b).DockPos;
        });
        QDockWidget *previous = nullptr;
        for (int tag : tags) {
            QDockWidget *dock = panel(tag);
            const TPanelRec &rec = slot.panel(tag);
            dock->setFloating(false);
            if (previous)
                splitDockWidget(previous, dock, Qt::Vertical);
            else
                addDockWidget(Qt::DockWidgetArea(area), dock, Qt::Vertical);
            previous = dock;
            dock->setVisible(rec.visible && panelHasContent(tag));
            TStackEntry &live = m_live[size_t(tag - 1)];
            live.tag = tag;
            live.restoreTop = rec.restoreTop;
            live.minimized = rec.Minimized;
            live.maximized = rec.Maximized;
            live.maximizedMin = rec.MaximizedMin;
            updatePanelButtons(tag);
        }
    }
    // Collapsed: minimized, or beside a maximized panel of the same dock.
    for (auto &[area, tags] : byArea) {
        int maximized = -1;
        for (int tag : tags)
            if (panelState(tag).maximized && panel(tag)->isVisible())
                maximized = tag;
        QList<QDockWidget *> docks;
        QList<int> heights;
        for (int tag : tags) {
            const bool collapsed = panelState(tag).minimized || (maximized > 0 && maximized != tag);
            setPanelCollapsed(tag, collapsed);
            if (!panel(tag)->isVisible())
                continue;
            docks.append(panel(tag));
            heights.append(collapsed ? kCollapsedHeight : slot.panel(tag).SplitHeight);
        }
        if (docks.size() > 1)
            resizeDocks(docks, heights, Qt::Vertical);
    }
    // Docked widths once the docks have their new places.
    if (QLayout *l = layout())
        l->activate();
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        const int w = std::min(slot.panel(tag).Width, width() - kRightDockMargin);
        if (w <= 0 || panel(tag)->isHidden() ||
            areaOf(slot.panel(tag).dockTag) != Qt::RightDockWidgetArea)
            continue;
        // Without a central widget the client dock takes what the right dock leaves.
        if (!DPanel_Int->isHidden() && dockWidgetArea(DPanel_Int) == Qt::LeftDockWidgetArea)
            resizeDocks({DPanel_Int, panel(tag)}, {std::max(1, width() - w), w}, Qt::Horizontal);
        else
            resizeDocks({panel(tag)}, {w}, Qt::Horizontal);
    }

    if (m_intLinWin) {
        m_intLinWin->setLayoutMode(slot.intMode);
        m_intLinWin->setColumnCount(slot.intColCnt);
    }
    if (trnNoteWin())
        trnNoteWin()->setColumnCount(slot.trnColCnt);
    if (m_search)
        m_search->results()->setColumns(slot.srColCnt, slot.srFraction);
    m_applyingLayout = false;
    if (frozen)
        setUpdatesEnabled(true);
    refresh(Refresh::Relayout);
}

void TFrmZEPMain::SaveLayout()
{
    TLayoutSlot &slot = layoutSlot(currentLayout());
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        QDockWidget *dock = panel(tag);
        TPanelRec &rec = slot.panel(tag);
        if (!panelHasContent(tag))
            continue; // nothing shown there to take the arrangement from
        if (!dock->isFloating()) {
            const Qt::DockWidgetArea area = dockWidgetArea(dock);
            if (areaOf(rec.dockTag) != area) {
                rec.dockTag = area == Qt::RightDockWidgetArea    ? DockRight
                              : area == Qt::BottomDockWidgetArea ? DockBottom
                              : area == Qt::TopDockWidgetArea    ? DockTop
                                                                 : DockClient;
            }
            if (dock->isVisible()) {
                rec.SplitHeight = std::min(dock->height(), kMaxSplitHeight);
                rec.DockPos = dock->y();
                rec.Width = dock->width();
            }
            const TStackEntry &live = panelState(tag);
            rec.restoreTop = live.restoreTop;
            rec.Minimized = live.minimized;
            rec.Maximized = live.maximized;
            rec.MaximizedMin = live.maximizedMin;
        }
        rec.visible = dock->isVisible();
    }
    if (m_intLinWin) {
        slot.intColCnt = m_intLinWin->columnCount();
        slot.intMode = m_intLinWin->layoutMode();
    }
    if (trnNoteWin())
        slot.trnColCnt = std::clamp(trnNoteWin()->columnCount(), 1, kMaxLayoutColumns);
}

void TFrmZEPMain::ResetLayout()
{
    const int n = currentLayout();
    TLayoutSlot slot = defaultLayoutSlot(n);
    IniFile defaults(m_app.access().defaultDir() + QStringLiteral("ZEP.ini"));
    if (defaults.load())
        readLayoutSlot(defaults, n, slot);
    layoutSlot(n) = slot;
    ApplyLayout(n, true);
}

int TFrmZEPMain::idealInterlinearHeight() const
{
    // The interlinear panel keeps the height its layout gives it.
    return m_layouts[size_t(currentLayout() - 1)].panel(PanelInt).SplitHeight;
}

// --- Panel stacks ------------------------------------------------------------------------

QList<TStackEntry> TFrmZEPMain::stackOf(QDockWidget *dock) const
{
    QList<TStackEntry> list;
    const Qt::DockWidgetArea area = dockWidgetArea(dock);
    int top = INT_MAX;
    int bottom = 0;
    for (int tag = 1; tag <= kPanelCount; ++tag) {
        QDockWidget *d = panel(tag);
        if (d->isFloating() || d->isHidden() || dockWidgetArea(d) != area)
            continue;
        TStackEntry e = panelState(tag);
        e.tag = tag;
        e.top = d->y();
        top = std::min(top, d->y());
        bottom = std::max(bottom, d->geometry().bottom() + 1);
        list.append(e);
    }
    for (TStackEntry &e : list)
        e.top -= top;
    TStackEntry end;
    end.tag = -1;
    end.top = bottom - (list.isEmpty() ? 0 : top);
    list.append(end);
    return list;
}

void TFrmZEPMain::StackPanels(int tag, int op, int value, bool lock)
{
    QDockWidget *dock = panel(tag);
    if (!dock || dock->isFloating() || dock->isHidden())
        return;
    QList<TStackEntry> entries = stackOf(dock);
    if (!stackEntries(entries, tag, op, value))
        return;
    const bool frozen = lock && updatesEnabled();
    if (frozen)
        setUpdatesEnabled(false);
    QList<QDockWidget *> docks;
    QList<int> heights;
    int maximized = -1;
    for (int i = 0; i + 1 < int(entries.size()); ++i)
        if (entries[i].maximized)
            maximized = i;
    for (int i = 0; i + 1 < int(entries.size()); ++i) {
        const TStackEntry &e = entries[i];
        TStackEntry &live = m_live[size_t(e.tag - 1)];
        const int h = stackHeight(entries, i);
        live.restoreTop = e.restoreTop;
        live.minimized = e.minimized;
        live.maximized = e.maximized;
        live.maximizedMin = e.maximizedMin;
        setPanelCollapsed(e.tag, e.minimized || (maximized >= 0 && maximized != i));
        updatePanelButtons(e.tag);
        docks.append(panel(e.tag));
        heights.append(h);
    }
    if (docks.size() > 1)
        resizeDocks(docks, heights, Qt::Vertical);
    if (frozen)
        setUpdatesEnabled(true);
}

void TFrmZEPMain::panelMinimizeOrRestore(int tag)
{
    const TStackEntry &live = panelState(tag);
    if (live.maximized)
        return;
    if (live.minimized) {
        StackPanels(tag, StackRestoreMinimized, 0, true);
        return;
    }
    StackPanels(tag, StackMinimize, 0, true);
}

void TFrmZEPMain::panelMaximizeOrRestore(int tag)
{
    const bool maximize = !panelState(tag).maximized;
    StackPanels(tag, maximize ? StackMaximize : StackRestoreMaximized, 0, true);
    if (maximize && tag == PanelSR && panelState(tag).maximized)
        setBrowseMode(true);
}

void TFrmZEPMain::panelRestore(int tag, int op)
{
    const TStackEntry &live = panelState(tag);
    if ((op == StackRestoreMinimized && live.minimized) ||
        (op == StackRestoreMaximized && live.maximized))
        StackPanels(tag, op, 0, true);
}

void TFrmZEPMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_app.StartingUp || m_applyingLayout || !isVisible())
        return;
    // The right dock never covers the whole client width.
    if (!DPanel_TN->isHidden() && !DPanel_TN->isFloating() &&
        dockWidgetArea(DPanel_TN) == Qt::RightDockWidgetArea &&
        DPanel_TN->width() > width() - kRightDockMargin)
        resizeDocks({DPanel_TN}, {width() - kRightDockMargin}, Qt::Horizontal);
    // The interlinear keeps its height; the panels below it take the change. Once the
    // resizing settles, so that a drag of the frame restacks once.
    if (!m_restackPending && !DPanel_Int->isHidden() && !DPanel_Int->isFloating()) {
        m_restackPending = true;
        QTimer::singleShot(0, this, [this] {
            m_restackPending = false;
            if (!m_applyingLayout && !DPanel_Int->isHidden())
                StackPanels(PanelInt, StackSetHeight, idealInterlinearHeight(), true);
        });
    }
}

} // namespace zep
