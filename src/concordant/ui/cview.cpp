#include "concordant/ui/cview.h"

#include "app/settings.h"
#include "concordant/ui/frmcvfindreplace.h"
#include "core/messages.h"
#include "display/colours.h"
#include "display/rendertxt.h"
#include "display/ui/frminfo2.h"
#include "search/search.h"
#include "textdb/colours.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"
#include "textdb/sublinearedit.h"
#include "tools/ui/redit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zep {

namespace {

const QString kDash = QStringLiteral(" - ");
const QString kFrCaption = QStringLiteral("concordant view -- Find & Replace mode");
constexpr WinColour kPink = 0xE0E0FF;

QString plain(const QByteArray &text)
{
    return TRenderTxt::StripTags(QString::fromLatin1(text));
}

} // namespace

// --- Abort dialog ---

TAbortCView::TAbortCView(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("ZEP"));
    auto *lay = new QVBoxLayout(this);
    m_button = new QPushButton(QStringLiteral("Abort CView"), this);
    lay->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &TAbortCView::stop);
}

void TAbortCView::arm(int delayMs)
{
    m_delay = delayMs;
    m_stopped = false;
    m_clock.start();
}

bool TAbortCView::poll()
{
    if (m_clock.isValid() && m_clock.elapsed() > m_delay) {
        if (!isVisible())
            show();
        QCoreApplication::processEvents();
    }
    return m_stopped;
}

void TAbortCView::finish()
{
    hide();
    m_clock.invalidate();
}

// --- Model ---

CVModel::CVModel(ConcordantData &data, QObject *parent) : QAbstractTableModel(parent), m_data(data)
{
}

void CVModel::reload()
{
    beginResetModel();
    m_headers = m_data.headerTexts();
    m_columns = int(m_headers.size());
    endResetModel();
}

void CVModel::setPreview(int row, int column, const QByteArray &text)
{
    QList<TCVRow> &rows = m_data.displayRows();
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].cells.size())
        return;
    rows[row].cells[column].text = text;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

int CVModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.displayRows().size());
}

int CVModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CVModel::data(const QModelIndex &index, int role) const
{
    const QList<TCVRow> &rows = m_data.displayRows();
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const TCVRow &r = rows[index.row()];
    if (role == SeparatorRole)
        return r.isSeparator();
    if (index.column() >= r.cells.size())
        return {};
    const TCVCell &cell = r.cells[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0
                   ? plain(cell.text).trimmed()
                   : m_data.wideText(m_data.column(index.column()), plain(cell.text).toLatin1());
    case MarkupRole:
        return cell.text;
    case SublinearRole:
        return cell.inf ? cell.inf->row : -1;
    case AltRole:
        return cell.inf ? cell.inf->alt : -1;
    default:
        return {};
    }
}

QVariant CVModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == Qt::ForegroundRole)
        return QColor(section == m_data.SortColumn ? Qt::red : Qt::blue);
    return {};
}

// --- Delegate ---

CVDelegate::CVDelegate(TintLin &intLin, TRenderTxt &render, ConcordantData &data, QObject *parent)
    : QStyledItemDelegate(parent), m_lin(intLin), m_render(render), m_data(data)
{
}

int CVDelegate::textWidth(int row, const QByteArray &text) const
{
    const int slot = qBound(0, row, kMaxWordLists - 1);
    const Tsubl &s = m_lin.Wl.slot(slot);
    m_render.setCanvas(nullptr);
    m_render.SelectFont(0, slot, 0);
    m_render.ResetRunState();
    m_render.setRightToLeft(s.rtl);
    m_render.setCharMap(s.remap ? &m_lin.CharMaps[std::size_t(slot)] : nullptr);
    m_render.setMeasureOnly(true);
    const int w = m_render.DrawMarkup(0, 0, text);
    m_render.setMeasureOnly(false);
    return w;
}

void CVDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const
{
    QList<TCVRow> &rows = m_data.displayRows();
    if (index.row() >= rows.size())
        return;
    TCVRow &r = rows[index.row()];
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    QColor bg = selected ? option.palette.highlight().color() : option.palette.base().color();
    if (r.isSeparator() || index.column() >= r.cells.size()) {
        p->fillRect(rect, option.palette.window());
        return;
    }
    TCVCell &cell = r.cells[index.column()];
    if (cell.inf && cell.inf->alt == kNonEntry && index.column() > 0)
        bg = toQColor(WinColour(BlendColour(Colour(fromQColor(bg)), 0x808080, 0.4)));
    p->fillRect(rect, bg);
    const int slot = qBound(0, cell.inf ? cell.inf->row : 0, kMaxWordLists - 1);
    const Tsubl &s = m_lin.Wl.slot(slot);
    const int w = textWidth(slot, cell.text);
    p->save();
    m_render.setCanvas(p);
    m_render.SelectFont(0, slot, 0);
    m_render.ResetRunState();
    m_render.setRightToLeft(s.rtl);
    m_render.setCharMap(s.remap ? &m_lin.CharMaps[std::size_t(slot)] : nullptr);
    m_render.setTextClr(selected ? fromQColor(option.palette.highlightedText().color())
                                 : WinColour(s.fonts[0].colour));
    m_render.setBackground(fromQColor(bg));
    const int baseline =
        rect.top() + int((rect.height() + m_render.ascent() - m_render.descent()) / 2);
    const QRect clip = rect.adjusted(2, 0, -2, 0);
    m_render.DrawMarkup(s.rtl ? rect.right() - 2 : rect.left() + 2, baseline, cell.text, &clip);
    m_render.setCanvas(nullptr);
    p->restore();
    const bool truncated = w + 4 > rect.width();
    if (cell.inf)
        cell.inf->truncated = truncated ? 1 : 0;
    if (truncated)
        p->fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), Qt::red);
    const bool current = r.cells[0].inf && r.cells[0].inf->current;
    if (current ||
        (!strongText.isEmpty() && index.column() > 0 && plain(cell.text) == strongText)) {
        p->setPen(QPen(Qt::green, 2));
        p->drawRect(rect.adjusted(1, 1, -1, -1));
    }
}

QSize CVDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}

// --- View ---

TCView::TCView(TSearch &engine, TintLin &intLin, ConcordantOptions &options, MessageSink &messages,
               QWidget *parent, bool applyNow)
    : QWidget(parent), m_engine(engine), m_lin(intLin), m_options(options), m_messages(messages),
      m_data(intLin), m_render(std::make_unique<TRenderTxt>()),
      m_editor(std::make_unique<SublinearEditor>(intLin, messages))
{
    build();
    if (applyNow)
        applySettings();
}

TCView::~TCView() = default;

void TCView::build()
{
    setWindowTitle(viewName());
    m_caption = viewName();
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    buildToolBar(lay);
    buildOptions(lay);
    buildStrongStepper(lay);
    buildGrid(lay);
    buildCellMenu();
    buildFindReplace();
}

// Refresh, SR, HTML, find replace, Zoom, and the counts.
void TCView::buildToolBar(QVBoxLayout *lay)
{
    auto *bar = new QHBoxLayout;
    auto addButton = [&](const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    connect(addButton(QStringLiteral("Refresh"), QString()), &QToolButton::clicked, this,
            &TCView::Refresh);
    connect(
        addButton(QStringLiteral("SR"), QStringLiteral("Show Concordant View in Search Results")),
        &QToolButton::clicked, this, [this] { ToSearchResults(true); });
    connect(addButton(QStringLiteral("HTML"), QStringLiteral("Export HTML")), &QToolButton::clicked,
            this, &TCView::ExportHtmlDialog);
    QToolButton *fr = addButton(QStringLiteral("find replace"), QString());
    connect(fr, &QToolButton::clicked, this, [this] { setFindReplaceMode(!m_frMode); });
    QToolButton *zoom = addButton(QStringLiteral("Zoom"), QString());
    auto *zoomMenu = new QMenu(zoom);
    QAction *zin =
        zoomMenu->addAction(QStringLiteral("Zoom In    Ctrl +"), this, [this] { Zoom(2); });
    QAction *zout =
        zoomMenu->addAction(QStringLiteral("Zoom Out  Ctrl -"), this, [this] { Zoom(-2); });
    zoomMenu->addAction(QStringLiteral("Default"), this, &TCView::ZoomDefault);
    zin->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    zout->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    zin->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    zout->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(zin);
    addAction(zout);
    zoom->setMenu(zoomMenu);
    zoom->setPopupMode(QToolButton::InstantPopup);
    bar->addSpacing(8);
    m_hits = new QLabel(kDash, this);
    m_items = new QLabel(kDash, this);
    m_groups = new QLabel(kDash, this);
    m_checkLabel = new QLabel(this);
    for (QLabel *l : {m_hits, m_items, m_groups, m_checkLabel})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    for (auto [title, label] :
         {std::pair{"hits", m_hits}, {"items", m_items}, {"groups", m_groups}}) {
        bar->addWidget(new QLabel(QString::fromLatin1(title), this));
        bar->addWidget(label);
    }
    bar->addWidget(m_checkLabel);
    bar->addStretch();
    lay->addLayout(bar);
}

void TCView::buildOptions(QVBoxLayout *lay)
{
    auto *checks = new QHBoxLayout;
    auto addCheck = [&](const QString &text) {
        auto *c = new QCheckBox(text, this);
        checks->addWidget(c);
        return c;
    };
    m_allRenderings = addCheck(QStringLiteral("All renderings"));
    m_autoBlanking = addCheck(QStringLiteral("Auto blanking"));
    m_autoWidth = addCheck(QStringLiteral("Auto Column Width"));
    m_shrink = addCheck(QStringLiteral("Shrink column width"));
    m_nonEdited = addCheck(QStringLiteral("Show only non edited fields"));
    m_useRange = addCheck(QStringLiteral("Use search range"));
    m_check12 = addCheck(QStringLiteral("Check1-2"));
    m_check123 = addCheck(QStringLiteral("Check1-2-3"));
    checks->addStretch();
    lay->addLayout(checks);
    connect(m_allRenderings, &QCheckBox::clicked, this, [this] {
        if (m_viewQuery->StartMode == 2 || m_viewQuery->StartMode == 4)
            FromBuffer();
        else
            runFromQuery(m_viewQuery, m_lastCell);
    });
    for (QCheckBox *c : {m_autoBlanking, m_autoWidth, m_shrink, m_nonEdited})
        connect(c, &QCheckBox::clicked, this, &TCView::FromBuffer);
    for (QCheckBox *c : {m_check12, m_check123})
        connect(c, &QCheckBox::clicked, this, &TCView::updateCheckLabel);
}

void TCView::buildStrongStepper(QVBoxLayout *lay)
{
    auto *strong = new QHBoxLayout;
    strong->addWidget(new QLabel(QStringLiteral("Strong stepper"), this));
    m_strongEdit = new QLineEdit(this);
    m_strongEdit->setToolTip(QStringLiteral("Enter Strongs Number"));
    m_strongEdit->setMaximumWidth(80);
    m_strongEdit->installEventFilter(this);
    strong->addWidget(m_strongEdit);
    auto addStrong = [&](const QString &text, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(hint);
        strong->addWidget(b);
        return b;
    };
    connect(addStrong(QStringLiteral("-"), QStringLiteral("Down Strong number")),
            &QToolButton::clicked, this, [this] { StepStrong(-1); });
    connect(addStrong(QStringLiteral("+"), QStringLiteral("Up Strong number")),
            &QToolButton::clicked, this, [this] { StepStrong(1); });
    m_scan = new QTimer(this);
    m_scan->setInterval(300);
    m_scanButton = addStrong(QStringLiteral("Scan"), QStringLiteral("Step up until pressed again"));
    m_scanButton->setObjectName(QStringLiteral("Scan"));
    m_scanButton->setCheckable(true);
    // The scan steps one number at a time; the button reads "Stop" while it runs, and the
    // scan ends by itself at the last number.
    connect(m_scan, &QTimer::timeout, this, [this] {
        if (m_collecting)
            return;
        const QString before = m_strongEdit->text();
        StepStrong(1);
        if (m_strongEdit->text() == before)
            m_scanButton->setChecked(false);
    });
    connect(m_scanButton, &QToolButton::toggled, this, [this](bool on) {
        m_scanButton->setText(on ? QStringLiteral("Stop") : QStringLiteral("Scan"));
        on ? m_scan->start() : m_scan->stop();
    });
    connect(addStrong(QStringLiteral("StrongNote"), QStringLiteral("Show Strong Note")),
            &QToolButton::clicked, this, [this] {
                const QString n = m_strongEdit->text().trimmed();
                if (!m_shownStrongNote.isEmpty() && m_shownStrongNote == n) {
                    m_shownStrongNote.clear();
                    Q_EMIT strongNoteRequested(QString()); // hide
                } else {
                    m_shownStrongNote = n;
                    Q_EMIT strongNoteRequested(n);
                }
            });
    strong->addStretch();
    lay->addLayout(strong);
}

void TCView::buildGrid(QVBoxLayout *lay)
{
    m_model = new CVModel(m_data, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_delegate = new CVDelegate(m_lin, *m_render, m_data, this);
    m_grid->setItemDelegate(m_delegate);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->viewport()->installEventFilter(this);
    m_grid->viewport()->setMouseTracking(true);
    lay->addWidget(m_grid, 1);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TCView::headerClicked);
    connect(m_grid->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) {
                const int section = m_grid->horizontalHeader()->logicalIndexAt(pos);
                if (QMenu *menu = columnMenu(section))
                    menu->popup(m_grid->horizontalHeader()->mapToGlobal(pos));
            });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &TCView::showCellMenu);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (m_frMode)
            setCurrentCell(i.row(), i.column());
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        const QList<TCVRow> &rows = m_data.displayRows();
        if (!i.isValid() || i.row() >= rows.size() || rows[i.row()].isSeparator())
            return;
        const int item = rows[i.row()].item;
        if (item >= 0 && item < m_data.items().size())
            Q_EMIT placeRequested(m_data.items().at(item).FirstPos);
    });
}

void TCView::buildCellMenu()
{
    m_cellMenu = new QMenu(this);
    auto cellAction = [this](int action) {
        const QModelIndex i = m_grid->currentIndex();
        const QList<TCVRow> &rows = m_data.displayRows();
        if (!i.isValid() || i.row() >= rows.size() || i.column() >= rows[i.row()].cells.size())
            return;
        const TCVCell &c = rows[i.row()].cells[i.column()];
        if (c.inf)
            Q_EMIT wordActionRequested(action, c.inf->row, c.inf->EntryId, c.inf->alt);
    };
    m_cellMenu->addAction(QStringLiteral("&Search"), this, [=] { cellAction(0); });
    m_cellMenu->addAction(QStringLiteral("Concordant View"), this, [=] { cellAction(1); });
    m_cellMenu->addAction(QStringLiteral("StrongNote"), this, [=] { cellAction(2); });
    m_cellMenu->addAction(QStringLiteral("Find && Replace"), this, [this] {
        const QModelIndex i = m_grid->currentIndex();
        setFindReplaceMode(true);
        if (i.isValid())
            setCurrentCell(i.row(), i.column());
    });
}

void TCView::buildFindReplace()
{
    m_abort = new TAbortCView(this);
    m_form = new TfrmCVfindReplace(this);
    // The editors hold the text as typed and shown; cells hold their row's stored form.
    auto columnText = [this] { return RowTextForm::forRow(m_lin, m_data.column(currentColumn())); };
    connect(m_form, &TfrmCVfindReplace::runRequested, this, [this, columnText](CVOperation op) {
        const RowTextForm text = columnText();
        Run(text.stored(m_form->findEdit()->text()), text.stored(m_form->replaceEdit()->text()),
            m_form->wholeWordBox()->isChecked(), op, m_form->caseBox()->isChecked());
    });
    connect(m_form, &TfrmCVfindReplace::copyRequested, this, [this, columnText] {
        const QModelIndex i = m_grid->currentIndex();
        const QList<TCVRow> &rows = m_data.displayRows();
        if (i.isValid() && i.row() < rows.size() && i.column() < rows[i.row()].full.size())
            m_form->replaceEdit()->setText(columnText().shown(rows[i.row()].full[i.column()]));
    });
    connect(m_form, &TfrmCVfindReplace::closed, this, [this] {
        if (m_frMode)
            setFindReplaceMode(false);
    });
}

void TCView::setCaption(const QString &text)
{
    m_caption = text;
    setWindowTitle(text);
    Q_EMIT captionChanged(text);
}

void TCView::setLabels(const QString &hits, const QString &items, const QString &groups)
{
    m_hits->setText(hits);
    m_items->setText(items);
    m_groups->setText(groups);
}

// --- Settings ---

void TCView::applySettings()
{
    m_data.columnsFromCaptions(m_options.colWL);
    m_data.SortColumn = qBound(0, int(m_options.SortColumn), m_data.dataColumnCount());
    m_autoBlanking->setChecked(m_options.AutoBlanking);
    m_autoWidth->setChecked(m_options.AutoColWidth);
    m_allRenderings->setChecked(m_options.AllRenderings);
    m_shrink->setChecked(m_options.ColWMode == 1);
    m_zoom = qBound(-8, int(m_options.Zoom), 32);
    m_strongEdit->setText(oldTestament() ? QStringLiteral("H1") : QStringLiteral("G1"));
    rebuildFonts();
    m_model->reload();
    m_grid->setColumnHidden(0, !m_options.ShowCount);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, qMax(10, int(m_options.colWidth[std::size_t(c)])));
}

void TCView::saveSettings()
{
    m_options.colWL = m_data.columnCaptions();
    for (int c = 0; c < kCVSlots; ++c)
        if (c < m_model->columnCount())
            m_options.colWidth[std::size_t(c)] = m_grid->columnWidth(c);
    m_options.SortColumn = m_data.SortColumn;
    m_options.AutoBlanking = m_autoBlanking->isChecked();
    m_options.AutoColWidth = m_autoWidth->isChecked();
    m_options.AllRenderings = m_allRenderings->isChecked();
    m_options.ColWMode = m_shrink->isChecked() ? 1 : 0;
    m_options.Zoom = m_zoom;
}

void TCView::rebuildFonts()
{
    const double factor = zoomFactor();
    RenderFontSource src = RenderFontSource::fromWordLists(m_lin.Wl, OutputKind::Screen);
    const int px = qMax(1, int(9 * factor * logicalDpiY() / 72.0 + 0.5));
    for (RenderFont &f : src.sublinears)
        f.height = -px;
    src.monoSize = -px;
    m_render->BuildFonts(0, src, 1.0);
    int rowHeight = 3;
    for (int r : m_data.columnRows()) {
        m_render->SelectFont(0, qBound(0, r, kMaxWordLists - 1), 0);
        rowHeight = qMax(rowHeight, int(m_render->height() + 0.5));
    }
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight + 4);
    QFont hf = font();
    hf.setPointSizeF(9 * factor);
    m_grid->horizontalHeader()->setFont(hf);
    m_grid->horizontalHeader()->setFixedHeight(int(9 * factor * logicalDpiY() / 72.0 * 1.5 * 1.5));
}

// --- Collections ---

void TCView::setRange(tSrchQuery *query)
{
    m_data.RangeStart = 0;
    m_data.RangeEnd = -1;
    if (!query || !m_useRange->isChecked() || !RangeFromSearchForm || !RangeFromSearchForm(*query))
        return;
    tSrchQuery *prev = m_engine.query();
    m_engine.setQuery(query);
    if (m_engine.SetSearchRange()) {
        m_data.RangeStart = query->SearchRangeStart;
        m_data.RangeEnd = query->SearchRangeEnd;
    }
    m_engine.setQuery(prev);
}

bool TCView::beginCollect()
{
    if (m_collecting)
        return false;
    m_collecting = true;
    if (!m_frMode)
        Q_EMIT restoreRequested();
    m_abort->arm(AbortDelay);
    setCaption(viewName() + QStringLiteral("  (1/5)  Searching..."));
    setLabels(kDash, kDash, kDash);
    m_data.AllRenderings = m_allRenderings->isChecked();
    m_data.OnlyNonEdited = m_nonEdited->isChecked();
    m_data.AutoBlanking = m_autoBlanking->isChecked();
    m_data.Poll = [this] { return m_abort->poll(); };
    m_data.GroupProgress = [this](int groups) {
        m_groups->setText(QString::number(groups));
        m_groups->repaint();
    };
    return true;
}

void TCView::endCollect(bool ok)
{
    m_abort->finish();
    m_collecting = false;
    if (!ok) {
        setCaption(viewName() + QStringLiteral(" Action is stopped"));
        return;
    }
    fill();
}

void TCView::runFromQuery(tSrchQuery *query, int cell)
{
    if (!query || cell < 1 || cell > kMaxWordCells)
        return;
    m_viewQuery = query;
    m_lastCell = cell;
    m_last = Source::Query;
    query->AllRenderings = m_allRenderings->isChecked();
    tSrchQuery *prev = m_engine.query();
    const quint8 prevTarget = m_engine.ResultTarget;
    m_engine.setQuery(query);
    m_engine.ResultTarget = 1;
    m_engine.WordListSearch(cell);
    m_engine.ResultTarget = prevTarget;
    m_engine.setQuery(prev);
    setRange(query);
    if (!beginCollect())
        return;
    endCollect(m_data.Collect(m_engine.SearchLists.Lists[std::size_t(cell - 1)]));
}

void TCView::FromSearchQuery(tSrchQuery *query, int cell)
{
    m_data.CurrentWord.set = false;
    runFromQuery(query, cell);
}

void TCView::FromText(int row, const QByteArray &text)
{
    m_ownQuery = tSrchQuery{};
    m_ownQuery.StartMode = 5;
    m_ownQuery.Interlinear = true;
    m_ownQuery.TrnNr = 0;
    m_ownQuery.CaseSens = false;
    if (row >= 0 && row < kSearchRows)
        m_ownQuery.Words.word(1, row).set(text.trimmed());
    m_ownQuery.Words.CellCount = 1;
    runFromQuery(&m_ownQuery, 1);
}

void TCView::setCurrentWord(const CVCurrentWord &word)
{
    m_data.CurrentWord = word;
    m_data.CurrentWord.set = true;
    const qint32 code = word.code;
    FromText(word.slot, word.slot == 0 ? m_data.cellTextOf(0, code, 0)
                                       : m_lin.EntryText(word.slot, code, word.alt));
}

void TCView::FromPositions(const PositionMap &map, tSrchQuery *query)
{
    m_data.positionMap() = map;
    if (query)
        m_viewQuery = query;
    m_data.CurrentWord.set = false;
    FromBuffer();
}

void TCView::showPositions(const QList<qint32> &positions)
{
    PositionMap map;
    map.reserve(m_lin.Gs.size() + 1);
    for (qint32 p : positions)
        map.set(p);
    FromPositions(map);
}

void TCView::FromBuffer()
{
    m_last = m_last == Source::None ? Source::Positions : m_last;
    setRange(m_viewQuery);
    if (!beginCollect())
        return;
    endCollect(m_data.CollectPositions());
}

void TCView::Refresh()
{
    tSrchQuery *q = m_engine.query();
    if (q && q->StartMode == 3)
        runFromQuery(q, 1);
    else
        FromBuffer();
}

void TCView::fill()
{
    if (m_data.items().isEmpty()) {
        m_data.FillGrid();
        m_data.Format();
        m_model->reload();
        setCaption(m_frMode ? kFrCaption : viewName());
        setLabels(kDash, kDash, kDash);
        m_checkLabel->clear();
        return;
    }
    setCaption(viewName() + QStringLiteral("  (2/5)  FillGrid..."));
    m_data.FillGrid();
    m_hits->setText(QString::number(m_data.hits()));
    const QByteArray strong = m_data.currentStrongText();
    if (!strong.isEmpty())
        m_strongEdit->setText(plain(strong));
    setCaption(viewName() + QStringLiteral("  (3/5)  Sorting..."));
    m_data.Sort();
    setCaption(viewName() + QStringLiteral("  (4/5)  Formatting..."));
    m_data.Format();
    m_items->setText(QString::number(m_data.dataRows().size()));
    m_groups->setText(QString::number(m_data.groups()));
    m_delegate->strongText = m_strongEdit->text().trimmed();
    m_model->reload();
    m_grid->setColumnHidden(0, !m_options.ShowCount);
    rebuildFonts();
    setCaption(viewName() + QStringLiteral("  (5/5)  AutoSizing..."));
    autoSize();
    updateCheckLabel();
    setCaption(m_frMode ? kFrCaption : viewName());
}

void TCView::autoSize()
{
    if (!m_autoWidth->isChecked()) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_grid->setColumnWidth(c, qMax(10, int(m_options.colWidth[std::size_t(c)])));
        return;
    }
    const QList<int> rows = m_data.columnRows();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int row = c == 0 ? rows.value(0) : rows.value(c - 1);
        int w = autoColumnWidth(
            m_data.displayRows(), c, c > 0, m_shrink->isChecked(), zoomFactor(),
            [&](const TCVCell &cell) { return m_delegate->textWidth(row, cell.text); });
        // A row's name ("Strong's number") stays readable over narrow cells.
        if (c > 0)
            w = qMax(w, m_grid->horizontalHeader()->sectionSizeHint(c));
        m_grid->setColumnWidth(c, w);
    }
}

void TCView::updateCheckLabel()
{
    int n = -1;
    if (m_check123->isChecked())
        n = m_data.CountDiffering(2, 3);
    else if (m_check12->isChecked())
        n = m_data.CountDiffering(1, 2);
    if (n < 0) {
        m_checkLabel->clear();
        return;
    }
    m_checkLabel->setText(QString::number(n));
    m_checkLabel->setStyleSheet(n > 0 ? QStringLiteral("color: red") : QString());
}

// --- Columns ---

QMenu *TCView::columnMenu(int slot)
{
    if (slot < 1 || slot >= kCVSlots)
        return nullptr;
    delete m_colMenu;
    m_colMenu = new QMenu(this);
    m_colMenu->addAction(QStringLiteral("<-- Remove"), this, [this, slot] {
        m_data.removeColumn(slot);
        columnsChanged();
    });
    m_colMenu->addAction(QStringLiteral("--> Insert"), this, [this, slot] {
        m_data.insertColumn(slot);
        columnsChanged();
    });
    m_colMenu->addSeparator();
    for (int r = 0; r < qMin<int>(m_lin.Wl.count, kSearchRows); ++r) {
        QAction *a = m_colMenu->addAction(m_lin.Wl.slot(r).caption(), this, [this, slot, r] {
            m_data.setColumn(slot, r);
            columnsChanged();
        });
        a->setCheckable(true);
        a->setChecked(m_data.column(slot) == r);
    }
    return m_colMenu;
}

void TCView::columnsChanged()
{
    m_data.packColumns();
    m_options.colWL = m_data.columnCaptions();
    m_model->reload();
    FromBuffer();
}

void TCView::headerClicked(int section)
{
    if (m_frMode) {
        setCurrentCell(m_grid->currentIndex().row(), section);
        return;
    }
    m_data.SortColumn = section;
    FromBuffer();
}

void TCView::showCellMenu(const QPoint &pos)
{
    const QModelIndex i = m_grid->indexAt(pos);
    if (!i.isValid())
        return;
    m_grid->setCurrentIndex(i);
    m_cellMenu->popup(m_grid->viewport()->mapToGlobal(pos));
}

// --- To the search results and export ---

bool TCView::ToSearchResults(bool allRows)
{
    const QList<TCVRow> &rows = m_data.displayRows();
    QList<int> taken;
    if (allRows) {
        for (int i = 0; i < rows.size(); ++i)
            taken << i;
    } else {
        for (const QModelIndex &i : m_grid->selectionModel()->selectedRows())
            taken << i.row();
        std::sort(taken.begin(), taken.end());
    }
    const QList<int> columnRows = m_data.columnRows();
    tWLresults &res = m_engine.SearchLists;
    res.clear();
    TSrchList &list = res.Lists[0];
    for (int i : taken) {
        if (i < 0 || i >= rows.size() || rows[i].isSeparator())
            continue;
        const TCVItem &it = m_data.items().at(rows[i].item);
        TSrchItem item;
        item.EntryId = quint16(it.EntryId);
        for (int c = 0; c < columnRows.size(); ++c) {
            const int r = columnRows[c];
            if (r <= 0)
                continue;
            item.AltOrdinal[std::size_t(r)] = it.Alt[std::size_t(c)];
            list.RowFlags[std::size_t(r)] = true;
            res.RowFlags[std::size_t(r)] = true;
        }
        list.append(item);
    }
    if (list.count() == 0)
        return false;
    list.AllRenderings = false;
    list.sortByEntry();
    res.CellCount = 1;
    // The verse search over the whole text, the rows' alternatives checked.
    m_srQuery = tSrchQuery{};
    m_srQuery.StartMode = 2;
    m_srQuery.AllRenderings = false;
    m_srQuery.SearchRangeStart = 0;
    m_srQuery.SearchRangeEnd = m_lin.Gs.lastPosition();
    m_srQuery.Words.CellCount = 1;
    m_engine.setQuery(&m_srQuery);
    m_engine.VerseSearch(false);
    if (m_engine.ResultReady)
        m_engine.ResultReady();
    Q_EMIT searchResultsReady();
    return true;
}

bool TCView::ExportHtml(const QString &path)
{
    QString error;
    if (m_data.ExportHtml(path, &error))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + path);
    return false;
}

void TCView::ExportHtmlDialog()
{
    QString path = QFileDialog::getSaveFileName(this, QString(), m_data.proposedExportName(),
                                                QStringLiteral("HTML document (*.htm *.html)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
        const int dot = int(path.lastIndexOf(u'.'));
        const int slash = int(path.lastIndexOf(u'/'));
        path = (dot > slash ? path.left(dot) : path) + QStringLiteral(".html");
    }
    ExportHtml(path);
}

void TCView::setAllRenderingsBox(bool shown, int checked)
{
    m_allRenderings->setVisible(shown);
    if (checked >= 0)
        m_allRenderings->setChecked(checked != 0);
}

// --- Strong stepper and zoom ---

bool TCView::oldTestament() const
{
    if (IsOldTestament)
        return IsOldTestament();
    return m_lin.Wl.slot(0).lng.compare(QStringLiteral("hebrew"), Qt::CaseInsensitive) == 0;
}

void TCView::StepStrong(int delta)
{
    const std::optional<QString> next =
        stepStrongNumber(m_strongEdit->text(), delta, oldTestament());
    if (!next)
        return;
    m_strongEdit->setText(*next);
    m_delegate->strongText = *next;
    if (m_lin.Special.strong > 0)
        FromText(m_lin.Special.strong,
                 RowTextForm::forRow(m_lin, m_lin.Special.strong).stored(*next));
}

void TCView::Zoom(int step)
{
    m_zoom = qBound(-8, m_zoom + step, 32);
    rebuildFonts();
    autoSize();
    m_grid->viewport()->update();
    if (m_frMode)
        setCurrentCell(m_grid->currentIndex().row(), currentColumn());
}

void TCView::ZoomDefault()
{
    Zoom(-m_zoom);
}

// --- Find and replace ---

int TCView::currentColumn() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void TCView::setCurrentCell(int row, int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    if (row < 0 || row >= m_model->rowCount())
        row = 0;
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(row, column));
    const int slot = qBound(0, m_data.column(column), kMaxWordLists - 1);
    QFont f = m_render->font(0, slot, 0);
    m_form->fitFont(f);
}

void TCView::setFindReplaceMode(bool on)
{
    m_frMode = on;
    setCaption(on ? kFrCaption : viewName());
    m_grid->setSelectionBehavior(on ? QAbstractItemView::SelectItems
                                    : QAbstractItemView::SelectRows);
    QPalette pal = m_grid->horizontalHeader()->palette();
    if (on)
        pal.setColor(QPalette::Button, toQColor(kPink));
    else
        pal = m_grid->palette();
    m_grid->horizontalHeader()->setPalette(pal);
    if (on) {
        m_form->show();
        setCurrentCell(m_grid->currentIndex().row(), qMax(1, currentColumn()));
    } else {
        m_form->hide();
    }
}

QList<int> TCView::takenRows(int column) const
{
    QList<int> rows;
    for (const QModelIndex &i : m_grid->selectionModel()->selectedIndexes())
        if (i.column() == column)
            rows << i.row();
    const QModelIndex cur = m_grid->currentIndex();
    if (cur.isValid() && cur.column() == column)
        rows << cur.row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> out;
    const QList<TCVRow> &all = m_data.displayRows();
    for (int r : rows)
        if (r >= 0 && r < all.size() && column < all[r].cells.size() && all[r].cells[column].inf)
            out << r;
    return out;
}

void TCView::Run(const QByteArray &find, const QByteArray &replace, bool wholeWord, CVOperation op,
                 bool caseSens)
{
    const int column = currentColumn();
    if (column < 1 || column > m_data.dataColumnCount()) {
        m_messages.information(QStringLiteral("No column selected"));
        return;
    }
    const bool finding = isFindOperation(op);
    if (finding && find.trimmed().isEmpty())
        return;
    const int sublinear = m_data.column(column);
    CVFinder finder;
    finder.setTextForm(RowTextForm::forRow(m_lin, sublinear));
    if (finding && !finder.compile(sublinear, find, caseSens))
        return;
    const QList<int> rows = takenRows(column);
    const QList<int> columnRows = m_data.columnRows();
    const bool applies = op != CVOperation::PreviewFind && op != CVOperation::PreviewReplace;
    const bool batch = m_lin.BatchMode;
    if (applies)
        m_lin.BatchMode = true;
    m_editor->resetSaved();

    // Every row's places are found before any row changes, so no row sees another's edit.
    struct Pending
    {
        CVEditRequest request;
        QList<qint32> places;
    };
    QList<Pending> pending;
    QProgressBar *bar = m_form->progress();
    bar->setValue(0);
    for (int n = 0; n < rows.size(); ++n) {
        const TCVRow &r = m_data.displayRows()[rows[n]];
        const Twlinf inf = *r.cells[column].inf;
        const TCVItem &item = m_data.items().at(r.item);
        const QByteArray text = m_data.cellTextOf(sublinear, inf.EntryId, quint8(inf.alt));
        CVEditRequest req;
        req.EntryId = inf.EntryId;
        req.rows = columnRows;
        for (int c = 0; c < columnRows.size(); ++c)
            req.ordinals << item.Alt[std::size_t(c)];
        req.sublinear = sublinear;
        bool apply = applies;
        switch (op) {
        case CVOperation::PreviewFind:
        case CVOperation::PreviewReplace:
        case CVOperation::FindReplace: {
            const CVMatch m =
                finder.match(text, replace, wholeWord, op == CVOperation::PreviewFind);
            m_model->setPreview(rows[n], column, m.matched ? m.display : text);
            apply = apply && m.matched;
            req.text = m.newText;
            break;
        }
        case CVOperation::Replace:
            req.text = replace;
            break;
        case CVOperation::InsertBefore:
            req.text = replace + text;
            break;
        case CVOperation::InsertAfter:
            req.text = text + replace;
            break;
        case CVOperation::MakeWhite:
            req.markMode = 1;
            break;
        case CVOperation::MakeGray:
            req.markMode = 2;
            break;
        }
        if (apply)
            pending.append({req, requestPlaces(m_lin, req)});
        bar->setValue(rows.isEmpty() ? 100 : int(50 * (n + 1) / rows.size()));
    }
    int changed = 0;
    for (int n = 0; n < pending.size(); ++n) {
        const int c = applyEditRequest(m_lin, *m_editor, pending[n].request, pending[n].places);
        if (c > 0)
            changed += c;
        bar->setValue(50 + int(50 * (n + 1) / pending.size()));
    }
    m_lin.BatchMode = batch;
    bar->setValue(100);
    if (changed > 0 && !batch)
        m_editor->saveSublinear(sublinear);
    if (rows.isEmpty())
        m_messages.information(QStringLiteral("No Cells selected"));
    if (!applies) {
        m_grid->viewport()->update();
        return;
    }
    FromBuffer();
    if (changed > 0)
        Q_EMIT editsApplied();
}

bool TCView::wordAt(const QPoint &pos, TInfo2Request &request, int parsingSlot) const
{
    if (parsingSlot <= 0)
        return false;
    const QModelIndex i = m_grid->indexAt(pos);
    const QList<TCVRow> &rows = m_data.displayRows();
    if (!i.isValid() || i.column() < 1 || i.row() >= rows.size() ||
        i.column() >= rows[i.row()].cells.size())
        return false;
    const TCVCell &cell = rows[i.row()].cells[i.column()];
    if (!cell.inf || cell.inf->row != parsingSlot)
        return false;
    const QRect r = m_grid->visualRect(i);
    request.slot = parsingSlot;
    request.mainCode = quint16(cell.inf->EntryId);
    request.entry = quint8(cell.inf->alt);
    request.left = r.left();
    request.top = r.top();
    request.right = r.right();
    request.bottom = r.bottom();
    request.origin = m_grid->viewport()->mapToGlobal(QPoint(0, 0));
    return true;
}

// --- Events ---

bool TCView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strongEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            // A key of the user's own ends a running scan: one number is shown, not a stream.
            m_scanButton->setChecked(false);
            StepStrong(key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0);
            return true;
        }
    }
    if (watched == m_grid->viewport()) {
        if (event->type() == QEvent::Wheel) {
            const int steps = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120;
            QScrollBar *sb = m_grid->verticalScrollBar();
            sb->setValue(sb->value() - 4 * steps * qMax(1, sb->singleStep()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && !m_frMode &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            QTimer::singleShot(0, this, [this] { ToSearchResults(false); });
        }
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QModelIndex i = m_grid->indexAt(help->pos());
            const QList<TCVRow> &rows = m_data.displayRows();
            if (i.isValid() && i.row() < rows.size() && i.column() < rows[i.row()].cells.size() &&
                rows[i.row()].cells[i.column()].inf &&
                rows[i.row()].cells[i.column()].inf->truncated) {
                const QRect r = m_grid->visualRect(i);
                QToolTip::showText(m_grid->viewport()->mapToGlobal(r.bottomLeft()),
                                   m_model->data(i, Qt::DisplayRole).toString(), m_grid);
                return true;
            }
            QToolTip::hideText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zep
