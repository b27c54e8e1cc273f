#include "mainwin/concordantpanel.h"

#include "app/appcontext.h"
#include "app/settings.h"
#include "concordant/ui/cview.h"
#include "display/rendertxt.h"
#include "display/ui/frminfo2.h"
#include "mainwin/frmzepmain.h"
#include "mainwin/imagesave.h"
#include "mainwin/wordactions.h"
#include "notes/ui/frmsnote.h"
#include "search/ui/searchcv.h"
#include "textdb/intlin.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QTableView>

namespace zep {

ConcordantPanel::ConcordantPanel(TFrmZEPMain &main, AppContext &app) : m_main(main), m_app(app) {}

ConcordantPanel::~ConcordantPanel() = default;

TCView *ConcordantPanel::view() const
{
    return m_view;
}

TCView *ConcordantPanel::create(QDockWidget *dock)
{
    m_dock = dock;
    SearchWindows *search = m_main.searchWindows();
    if (!search || !m_app.Settings)
        return nullptr;
    // Made with the main window, before the word lists its options name are loaded: the
    // options are applied once, by applySettings() at the end of the start-up.
    m_view = new TCView(search->engine(), *m_app.IntLin, m_app.Settings->concordant,
                        m_app.messages(), dock, false);
    m_view->setObjectName(QStringLiteral("CView"));
    useMainTextDisplayForm(m_view->renderer(), m_app);
    // The view's tool rows are wide; scrolled, they do not widen the whole client dock.
    auto *scroll = new QScrollArea(dock);
    scroll->setObjectName(QStringLiteral("CViewArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_view);
    delete dock->widget();
    dock->setWidget(scroll);
    connectConcordantView(*search, m_view.data());
    if (TFrmInfo2 *info = m_main.parsingPopup()) {
        info->addSurface(m_view->grid()->viewport(),
                         [this, info](const QPoint &pos, TInfo2Request &request) {
                             return m_view->wordAt(pos, request, info->parsingSlot());
                         });
    }
    // A new collection shows the panel, open.
    connect(m_view, &TCView::captionChanged, this, [this](const QString &caption) {
        m_dock->setWindowTitle(caption.isEmpty() ? TCView::viewName() : caption);
        if (m_main.applyingLayout())
            return;
        open();
    });
    connect(m_view, &TCView::restoreRequested, this, [this] {
        m_main.panelRestore(PanelCV, StackRestoreMinimized);
        m_main.panelRestore(PanelCV, StackRestoreMaximized);
    });
    connect(m_view, &TCView::searchResultsReady, this, [this] {
        if (m_main.DPanel_SR->isHidden())
            m_main.DPanel_SR->show();
        m_main.panelRestore(PanelSR, StackRestoreMinimized);
    });
    return m_view;
}

void ConcordantPanel::connectCommands()
{
    if (!m_view || !m_app.IntLin)
        return;
    connect(m_view, &TCView::placeRequested, &m_main, &TFrmZEPMain::goToPosition);
    connect(m_view, &TCView::strongNoteRequested, this, [this](const QString &strong) {
        TFrmSNote *snote = m_main.strongNoteForm();
        if (!snote)
            return;
        if (strong.isEmpty()) {
            snote->hide();
            return;
        }
        snote->setHebrewMainText(m_app.HebrewMainText);
        snote->ShowForWord(strong);
    });
    // The cell menu's "&Search", "Concordant View" and "StrongNote" for the cell's rendering.
    connect(m_view, &TCView::wordActionRequested, this,
            [this](int action, int row, qint32 entry, int alt) {
                const ConcordantData &data = m_view->data();
                switch (action) {
                case 0:
                    m_main.runTextSearch(ActSearch, row, data.cellTextOf(row, entry, quint8(alt)));
                    break;
                case 1:
                    m_view->FromText(row, data.cellTextOf(row, entry, quint8(alt)));
                    break;
                case 2: {
                    const int strong = m_app.IntLin->Special.strong;
                    if (strong <= 0)
                        break;
                    const quint8 strongAlt = row == strong ? quint8(alt) : quint8(0);
                    Q_EMIT m_view->strongNoteRequested(
                        QString::fromLatin1(data.cellTextOf(strong, entry, strongAlt)));
                    break;
                }
                default:
                    break;
                }
            });
}

void ConcordantPanel::open()
{
    if (m_dock->isHidden())
        m_dock->show();
    m_main.panelRestore(PanelCV, StackRestoreMinimized);
}

void ConcordantPanel::showPositions(const QList<qint32> &places)
{
    if (!m_view)
        return;
    open();
    m_view->showPositions(places);
}

void ConcordantPanel::applySettings()
{
    // The columns are named by the rows' identifiers, known once the word lists are loaded.
    if (m_view)
        m_view->applySettings();
}

void ConcordantPanel::saveSettings()
{
    if (m_view)
        m_view->saveSettings();
}

QAction *ConcordantPanel::addExportCommand(QMenu *exportMenu)
{
    if (!m_view)
        return nullptr;
    auto *a = new QAction(QStringLiteral("Concordant View as .PNG image"), &m_main);
    a->setObjectName(QStringLiteral("act_ExportCVAsPNG"));
    exportMenu->addAction(a);
    connect(a, &QAction::triggered, this, &ConcordantPanel::exportPng);
    return a;
}

QImage ConcordantPanel::image() const
{
    if (!m_view || !m_view->model())
        return {};
    QTableView *grid = m_view->grid();
    // As wide as the columns up to the last data column, and the grid's height.
    int width = 1 + (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
    for (int c = 0; c < m_view->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    // Down to the last row the grid shows whole: no row is cut through.
    int rowsBottom = 0;
    const int rows = m_view->model()->rowCount();
    for (int r = qMax(0, grid->rowAt(0)); r < rows; ++r) {
        const int bottom = grid->rowViewportPosition(r) + grid->rowHeight(r);
        if (bottom > grid->viewport()->height())
            break;
        rowsBottom = bottom;
    }
    const int height = grid->viewport()->y() + rowsBottom + 1;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    grid->render(&image, QPoint(0, 0), QRegion(0, 0, width, height));
    return image;
}

void ConcordantPanel::exportPng()
{
    const QImage png = image();
    if (png.isNull())
        return;
    saveImageAsPng(&m_main, png, QStringLiteral("CV0000.png"), m_app.messages());
}

} // namespace zep
