#include "tools/ui/frmedit.h"

#include "app/settings.h"
#include "core/messages.h"
#include "display/colours.h"
#include "display/rendertxt.h"
#include "textdb/editlog.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/rowtext.h"
#include "textdb/transliteration.h"
#include "tools/ui/redit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextEdit>
#include <cmath>

namespace zep {

namespace {

constexpr int kEditFormPlace = FormEdit;
constexpr int kMaxItemRowsForNewRow = 253;
constexpr int kItemRole = Qt::UserRole + 1; // the row's item index in the working sublist
constexpr WinColour kSelectedBackground = 0xEFD3C6;
constexpr WinColour kSelectedOutline = 0xC66931;
constexpr WinColour kCurrentUnderline = 0x0000FF;
constexpr WinColour kUnstorableText = 0x0000FF;
constexpr int kLeftMargin = 3;
constexpr int kGridTopGap = 3;    // between the panel and the grid
constexpr int kGridBottomGap = 3; // under the grid

int rnd(double v)
{
    return int(std::lround(v));
}

QString sublinearName(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace

// Draws the rows: the selected row on its own background with an outline, the renderings
// through the marked-up text renderer, the counts right-aligned, the current item underlined.
class EditGridDelegate : public QStyledItemDelegate
{
public:
    EditGridDelegate(TfrmEdit &form) : QStyledItemDelegate(&form), m_form(form) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int row = index.row();
        const bool selected = row == m_form.m_row;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, selected ? toQColor(kSelectedBackground) : option.palette.base().color());
        if (selected) {
            p->setPen(toQColor(kSelectedOutline));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            if (index.column() == 0)
                p->drawLine(r.topLeft(), r.bottomLeft());
            else
                p->drawLine(r.topRight(), r.bottomRight());
        }
        const double z = m_form.zoomFactor();
        const int pad = rnd(3 * z);
        const QString typed = index.data(Qt::DisplayRole).toString();
        const RowTextForm::Conversion stored = m_form.m_text.convert(typed);
        const QByteArray &text = stored.stored;
        TRenderTxt *render = m_form.m_render.get();
        const int slot = m_form.m_working.sublinear;
        if (!render || slot < 1 || slot >= kMaxWordLists) {
            p->restore();
            return;
        }
        const bool rtl = m_form.m_lin.Wl.slot(slot).rtl;
        if (!stored.ok()) {
            // What the row cannot store is shown as typed, in red, until it is mended.
            p->setPen(toQColor(kUnstorableText));
            p->setFont(m_form.m_grid->font());
            p->drawText(r.adjusted(pad, 0, -pad, 0),
                        Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), typed);
            p->restore();
            return;
        }
        render->setCanvas(p);
        render->setTextClr(0x000000);
        render->setTable(0);
        render->setSlot(index.column() == 0 ? slot : TRenderTxt::SlotLabel);
        render->setRightToLeft(index.column() == 0 && rtl);
        render->setCharMap(index.column() == 0 ? &m_form.m_lin.CharMaps[size_t(slot)] : nullptr);
        render->ResetRunState();
        render->SelectFont(0, index.column() == 0 ? slot : TRenderTxt::SlotLabel, 0);
        const int baseline = r.top() + rnd((r.height() + render->ascent() - render->descent()) / 2);
        int x = r.left() + pad;
        if (index.column() == 1 || rtl) {
            render->setMeasureOnly(true);
            const int w = render->DrawMarkup(0, baseline, text);
            render->setMeasureOnly(false);
            render->ResetRunState();
            x = rtl && index.column() == 0 ? r.right() - pad : r.right() - pad - w;
        }
        p->setClipRect(r);
        const int w = render->DrawMarkup(x, baseline, text);
        const bool current = index.column() == 0 && m_form.editMode == TfrmEdit::ModeAddEdit &&
                             index.data(kItemRole).toInt() == m_form.m_working.current &&
                             m_form.m_working.current != kNonEntry;
        if (current) {
            p->setPen(toQColor(kCurrentUnderline));
            const int y = qMin(r.bottom() - 1, baseline + 2);
            const int left = rtl ? x - w : x;
            p->drawLine(left, y, left + qMax(w, 8), y);
        }
        render->setCanvas(nullptr);
        p->restore();
    }

private:
    TfrmEdit &m_form;
};

TfrmEdit::TfrmEdit(TintLin &lin, SublinearEditor &editor, TSettings &settings,
                   MessageSink &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_lin(lin), m_ed(editor), m_settings(settings), m_messages(messages),
      m_render(std::make_unique<TRenderTxt>())
{
    setObjectName(QStringLiteral("frmEdit"));
    m_bar = new tREstyleBar(this);
    m_bar->setObjectName(QStringLiteral("styleBar"));
    m_share = std::make_unique<TREStyleBarShare>(*m_bar);
    m_editor = new TREdit(this);
    m_editor->setObjectName(QStringLiteral("renderingEditor"));
    m_editor->sourceBox()->setMaxLength(kMaxEntryText);
    m_share->bind(m_editor);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("countsPanel"));
    m_itemCount = new QLabel(m_panel);
    m_itemCount->setObjectName(QStringLiteral("itemCountLabel"));
    m_itemCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_itemsCaption = new QLabel(QStringLiteral("items"), m_panel);
    m_itemsCaption->setObjectName(QStringLiteral("itemsCaption"));
    m_sort = new QCheckBox(QStringLiteral("Sort"), m_panel);
    m_sort->setObjectName(QStringLiteral("sortBox"));
    m_eq = new QPushButton(QStringLiteral("="), m_panel);
    m_eq->setObjectName(QStringLiteral("countRangeButton"));
    m_eq->setToolTip(QStringLiteral("Count-Range"));
    m_totalPlacesLabel = new QLabel(QStringLiteral("-"), m_panel);
    m_totalPlacesLabel->setObjectName(QStringLiteral("totalPlacesLabel"));
    m_totalPlacesLabel->setToolTip(QStringLiteral("Places of this word"));
    m_sumLabel = new QLabel(QStringLiteral("-"), m_panel);
    m_sumLabel->setObjectName(QStringLiteral("sumOfCountsLabel"));
    m_sumLabel->setToolTip(QStringLiteral("Places with a rendering"));
    for (QLabel *l : {m_totalPlacesLabel, m_sumLabel})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mainLabel = new QLabel(m_panel);
    m_mainLabel->setObjectName(QStringLiteral("mainTextLabel"));
    m_mainLabel->setAlignment(Qt::AlignCenter);
    m_mainLabel->setTextFormat(Qt::PlainText);
    m_ok = new QPushButton(QStringLiteral("OK"), m_panel);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_panel);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("renderingsGrid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->setItemDelegate(new EditGridDelegate(*this));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The rendering column takes what the count column leaves.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->installEventFilter(this);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("rowMenu"));
    QAction *search = m_popup->addAction(QStringLiteral("&Search"));
    m_popup->addAction(QStringLiteral("&Check")); // does nothing

    connect(m_ok, &QPushButton::clicked, this, &TfrmEdit::okClicked);
    connect(m_eq, &QPushButton::clicked, this, &TfrmEdit::countRangeClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmEdit::closeForm);
    connect(m_editor, &TREdit::OnEditChange, this, &TfrmEdit::editorChanged);
    connect(m_editor, &TREdit::OnEditKeyDown, this, [this](QKeyEvent *e) {
        if (editorKey(e))
            e->accept();
    });
    connect(m_editor, &TREdit::OnRichEditKeyDown, this, [this](QKeyEvent *e) {
        if (editorKey(e))
            e->accept();
    });
    connect(m_editor, &TREdit::OnEditEnter, this, [this] { m_share->bind(m_editor); });
    connect(m_grid, &QTableWidget::cellPressed, this, [this](int row, int) {
        if (QApplication::mouseButtons() & Qt::RightButton)
            return;
        rowClicked(row);
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int row = m_grid->rowAt(pos.y());
        openPopup(row, m_grid->viewport()->mapToGlobal(pos));
    });
    connect(search, &QAction::triggered, this, [this] {
        if (m_popupRow < 0 || m_popupRow >= m_grid->rowCount())
            return;
        QTableWidgetItem *it = m_grid->item(m_popupRow, 0);
        const int alternative =
            m_sorted && it && it->data(kItemRole).isValid()
                ? m_working.items[size_t(it->data(kItemRole).toInt())].firstNumber
                : m_popupRow;
        Q_EMIT renderingSearch(m_working.sublinear, m_working.code, alternative);
    });

    buildLayout();
    m_sorted = m_settings.cntwrdOn;
    const FormPlace &fp = m_settings.forms[kEditFormPlace];
    if (fp.width > 0 && fp.height > 0)
        setGeometry(fp.left, fp.top, fp.width, fp.height);
    else
        resize(minimumSizeHint());
    keepOnScreen();
}

void TfrmEdit::buildLayout()
{
    // Counts on the left, the main-text word in the middle, totals and the buttons on the right.
    auto *counts = new QGridLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setHorizontalSpacing(4);
    counts->setVerticalSpacing(2);
    counts->addWidget(m_itemCount, 0, 0);
    counts->addWidget(m_itemsCaption, 0, 1);
    counts->addWidget(m_sort, 1, 0);
    counts->addWidget(m_eq, 1, 1);
    m_eq->setFixedWidth(qMax(24, m_eq->fontMetrics().horizontalAdvance(QStringLiteral("=")) + 16));

    auto *totals = new QVBoxLayout;
    totals->setContentsMargins(0, 0, 0, 0);
    totals->setSpacing(2);
    totals->addWidget(m_totalPlacesLabel);
    totals->addWidget(m_sumLabel);

    auto *panel = new QHBoxLayout(m_panel);
    panel->setContentsMargins(kLeftMargin, 2, kLeftMargin, 2);
    panel->setSpacing(8);
    panel->addLayout(counts);
    panel->addWidget(m_mainLabel, 1);
    panel->addLayout(totals);
    panel->addWidget(m_ok);
    panel->addWidget(m_cancel);

    m_editorBox = new QVBoxLayout;
    m_editorBox->setContentsMargins(kLeftMargin, 0, kLeftMargin, 0);
    m_editorBox->addWidget(m_editor);

    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, kGridBottomGap);
    form->setSpacing(0);
    form->addWidget(m_bar);
    form->addLayout(m_editorBox);
    form->addWidget(m_panel);
    form->addSpacing(kGridTopGap);
    form->addWidget(m_grid, 1);
    m_form = form;
    // Only the grid takes height the form gains, so the rows that fit can be counted.
    for (QWidget *w : {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_panel)})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyZoomToLayout();
}

void TfrmEdit::applyZoomToLayout()
{
    const double z = zoomFactor();
    // The editor ends round(3z) above the panel; the totals are round(5z) apart.
    m_editorBox->setContentsMargins(kLeftMargin, 0, kLeftMargin, rnd(3 * z));
    if (auto *totals = m_panel->layout() ? m_panel->layout()->itemAt(2)->layout() : nullptr)
        totals->setSpacing(rnd(5 * z));
    const int mainHeight = std::abs(m_lin.Wl.slot(0).fonts[0].height);
    m_panel->setMinimumHeight(rnd(2 * z * (mainHeight > 0 ? mainHeight : 13)));
    // The whole style bar shows: no overflow button.
    m_bar->setMinimumWidth(m_bar->sizeHint().width());
}

void TfrmEdit::keepOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int extraW = frame.width() - width();
    const int extraH = frame.height() - height();
    const int w = qBound(minimumWidth(), width(), qMax(minimumWidth(), avail.width() - extraW));
    const int h = qMin(height(), avail.height() - extraH);
    if (w != width() || h != height())
        resize(w, h);
    // move() places the frame's top left corner.
    const int fw = w + extraW;
    const int fh = h + extraH;
    const int left = qBound(avail.left(), frame.left(), qMax(avail.left(), avail.right() - fw + 1));
    const int top = qBound(avail.top(), frame.top(), qMax(avail.top(), avail.bottom() - fh + 1));
    if (left != frame.left() || top != frame.top())
        move(left, top);
}

TfrmEdit::~TfrmEdit() = default;

double TfrmEdit::zoomFactor() const
{
    return m_settings.zoom() > 0 ? m_settings.zoom() : 1.0;
}

int TfrmEdit::sublinearFontHeight() const
{
    const int s = m_working.sublinear;
    const int h = s >= 0 && s < kMaxWordLists ? std::abs(m_lin.Wl.slot(s).fonts[0].height) : 0;
    return h > 0 ? h : 13;
}

bool TfrmEdit::openAt(int slot, qint32 place, int cellIndexIn, Mode mode)
{
    if (slot < 1 || slot >= kMaxWordLists || slot >= m_lin.Wl.count ||
        !isWordCode(m_lin.Gs.at(place)) || place < 0 || place > m_lin.Gs.lastPosition())
        return false;
    cell.sublinear = slot;
    cell.place = place;
    cell.code = m_lin.Gs.at(place);
    cell.selector = m_lin.Selectors[size_t(slot)].at(place);
    cellIndex = cellIndexIn;
    editMode = mode;
    OpenEdit();
    return true;
}

void TfrmEdit::OpenEdit()
{
    m_working = TSubList();
    m_working.sublinear = cell.sublinear;
    m_working.code = cell.code;
    m_working.current = cell.selector;
    m_ed.CollectRing(m_working);
    setWindowState(Qt::WindowNoState);
    m_sorted = m_settings.cntwrdOn;
    m_totalPlaces = 0;
    if (m_sorted) {
        // Every place showing the form, those without a rendering included.
        TSubList all = m_working;
        m_totalPlaces = m_ed.CountPlaces(all, true);
        m_ed.CountPlaces(m_working, false);
        SublinearEditor::SortRing(m_working);
    }
    m_opening = m_working;

    // Sizes follow the sublinear's font and the zoom.
    const double z = zoomFactor();
    const double f = sublinearFontHeight() * z;
    const int h = rnd(1.4 * f + 4);
    m_rowHeight = h;
    const int s = m_working.sublinear;
    QFont boxFont(m_lin.Wl.slot(s).fonts[0].name);
    boxFont.setPixelSize(qMax(1, rnd(f)));
    m_editor->richBox()->setFont(boxFont);
    m_editor->richBox()->document()->setDefaultFont(boxFont);
    m_editor->sourceBox()->setFont(boxFont);
    m_editor->setFontColor(WinColour(m_lin.Wl.slot(s).fonts[0].colour) & 0xFFFFFF);
    m_editor->setBoxHeight(h, rnd(3 * z));
    m_grid->setFont(boxFont);
    m_render->BuildFonts(0, RenderFontSource::fromWordLists(m_lin.Wl, OutputKind::Screen), z);
    const int mainHeight = std::abs(m_lin.Wl.slot(0).fonts[0].height);
    QFont mainFont(m_lin.Wl.slot(0).fonts[0].name);
    mainFont.setPixelSize(qMax(1, rnd((mainHeight > 0 ? mainHeight : 13) * z)));
    m_mainLabel->setFont(mainFont);

    FillGrid(m_sorted);
    fitToScreen();
    show();
    // Showing may add the window frame: the whole frame goes on screen too.
    fitToScreen();
    if (editMode == ModeAddEdit) {
        m_editor->setActive(true);
        m_editor->sourceBox()->setFocus();
    } else {
        m_grid->setFocus();
    }
}

void TfrmEdit::fitToScreen()
{
    keepOnScreen();
    layOut();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 100000, 100000);
    const int frameHeight = qMax(0, frameGeometry().height() - height());
    const int titleHeight = qMax(0, geometry().top() - frameGeometry().top());
    // All but the grid, as laid out: it holds at any zoom and font, and only the grid grows.
    const int fixed = height() - m_grid->height();
    const int rowStep = m_rowHeight + 1;
    const int gridFrame = 2 * m_grid->frameWidth();
    const int rows = qMax(1, m_grid->rowCount());
    // All rows while the form still ends on the screen; else the whole rows that fit.
    const int room = avail.bottom() + 1 - (y() - titleHeight) - frameHeight - fixed - gridFrame;
    const int shown = qBound(1, room / rowStep, rows);
    const int h = qMax(minimumHeight(), fixed + gridFrame + shown * rowStep);
    resize(width(), h);
    keepOnScreen();
}

void TfrmEdit::layOut()
{
    applyZoomToLayout();
    m_grid->setMinimumHeight(m_rowHeight + 1 + 2 * m_grid->frameWidth());
    m_grid->setColumnWidth(1, rnd(40 * zoomFactor()));
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHeight(r, m_rowHeight + 1);
    m_form->invalidate();
    m_form->activate();
}

void TfrmEdit::storePlace()
{
    const QRect r = geometry();
    m_settings.forms[kEditFormPlace] = {r.left(), r.top(), r.width(), r.height(), 0};
}

void TfrmEdit::FillGrid(bool sorted)
{
    m_sorted = sorted;
    // The grid and the editor hold renderings as shown; bytes are made only when drawn or kept.
    m_text = RowTextForm::forRow(m_lin, m_working.sublinear);
    const QString name = sublinearName(m_lin.Wl.slot(m_working.sublinear).fileName);
    setWindowTitle((editMode == ModeView ? QStringLiteral("View") : QStringLiteral("Add/Edit")) +
                   QStringLiteral("   ") + name);
    m_editor->Clear();
    m_editor->setVisible(editMode != ModeView);
    m_bar->setVisible(editMode != ModeView);
    m_sort->setChecked(m_settings.cntwrdOn);
    m_eq->setEnabled(m_settings.cntwrdOn);
    m_ok->setEnabled(editMode != ModeView);
    m_itemCount->setText(QString::number(m_working.itemCount) + QLatin1Char(' '));

    m_clickGuard = true;
    m_grid->clearContents();
    m_grid->setRowCount(0);
    auto addRow = [this](const QByteArray &text, int item, const QString &count) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        auto *t = new QTableWidgetItem(m_text.shown(text));
        if (item >= 0)
            t->setData(kItemRole, item);
        m_grid->setItem(r, 0, t);
        m_grid->setItem(r, 1, new QTableWidgetItem(count));
        m_grid->setRowHeight(r, m_rowHeight + 1);
    };
    m_sumCounts = 0;
    for (int i = 0; i < m_working.itemCount; ++i) {
        const Twcs &item = m_working.items[size_t(i)];
        if (!sorted) {
            addRow(item.text, i, QString());
        } else if (!item.text.isEmpty() || item.count != 0) {
            addRow(item.text, i, QString::number(item.count));
            m_sumCounts += item.count;
        }
    }
    // A form none of whose renderings shows still gets a row to type into.
    if (sorted && m_grid->rowCount() == 0 && m_working.itemCount > 0)
        addRow(m_working.items[0].text, 0, QStringLiteral("0"));
    m_sumLabel->setText(sorted ? QString::number(m_sumCounts) : QStringLiteral("-"));
    m_totalPlacesLabel->setText(sorted ? QString::number(m_totalPlaces) : QStringLiteral("-"));

    const bool singleEmpty = m_working.itemCount == 1 && m_working.items[0].text.isEmpty();
    if (m_grid->rowCount() <= kMaxItemRowsForNewRow && editMode == ModeAddEdit && !singleEmpty)
        addRow(QByteArray(), -1, QString());
    if (editMode == ModeAddEdit) {
        m_row = m_grid->rowCount() - 1;
    } else {
        m_row = 0;
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (m_grid->item(r, 0)->data(kItemRole).toInt() == m_working.current)
                m_row = r;
    }
    if (m_row >= 0 && m_row < m_grid->rowCount())
        m_grid->setCurrentCell(m_row, 0);
    m_clickGuard = false;
    if (editMode == ModeAddEdit && m_row >= 0) {
        m_editor->setText(rowText(m_row));
        m_editor->setActive(true);
    }

    // As the interlinear shows the main text: its display form, then its character map.
    const QByteArray entry = m_lin.EntryText(0, m_working.code, 0);
    QString main =
        RowTextForm::forRow(m_lin, 0, {}, mainTextScript ? mainTextScript() : ScriptOptions{})
            .shown(entry);
    if (flipWords && flipWords() && m_lin.Wl.slot(0).rtl && !main.isEmpty() && !main[0].isDigit())
        main = ReverseText(main);
    m_mainLabel->setText(main);
    m_mainLabel->setStyleSheet(QStringLiteral("color: black"));
    layOut();
    m_grid->viewport()->update();
}

QString TfrmEdit::rowText(int row) const
{
    const QTableWidgetItem *it =
        row >= 0 && row < m_grid->rowCount() ? m_grid->item(row, 0) : nullptr;
    return it ? it->text() : QString();
}

void TfrmEdit::setRowText(int row, const QString &text)
{
    if (QTableWidgetItem *it =
            row >= 0 && row < m_grid->rowCount() ? m_grid->item(row, 0) : nullptr)
        it->setText(text);
}

void TfrmEdit::editorChanged()
{
    if (m_clickGuard || m_row < 0)
        return;
    setRowText(m_row, m_editor->text());
}

void TfrmEdit::selectRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_clickGuard = true;
    m_row = row;
    m_grid->setCurrentCell(row, 0);
    m_grid->scrollToItem(m_grid->item(row, 0));
    m_clickGuard = false;
    if (m_editor->isVisible() || editMode == ModeAddEdit) {
        m_clickGuard = true;
        m_editor->setText(rowText(row));
        m_clickGuard = false;
    }
    m_grid->viewport()->update();
}

void TfrmEdit::rowClicked(int row)
{
    if (m_clickGuard)
        return;
    selectRow(row);
}

void TfrmEdit::openPopup(int row, const QPoint &globalPos)
{
    m_ok->setEnabled(false); // until the grid is filled again
    m_popupRow = row;
    m_popup->popup(globalPos);
}

int TfrmEdit::visibleRows() const
{
    return qMax(1, m_grid->viewport()->height() / (m_rowHeight + 1));
}

void TfrmEdit::moveRow(int delta, bool cyclic)
{
    const int n = m_grid->rowCount();
    if (n == 0)
        return;
    int r = m_row + delta;
    if (cyclic)
        r = ((r % n) + n) % n;
    else
        r = qBound(0, r, n - 1);
    selectRow(r);
}

bool TfrmEdit::editorKey(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        moveRow(-1, true);
        return true;
    case Qt::Key_Down:
        moveRow(1, true);
        return true;
    case Qt::Key_PageUp:
        moveRow(-visibleRows(), false);
        return true;
    case Qt::Key_PageDown:
        moveRow(visibleRows(), false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_ok->isEnabled())
            okClicked();
        return true;
    default:
        return false;
    }
}

bool TfrmEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Up:
            moveRow(-1, true);
            return true;
        case Qt::Key_Down:
            moveRow(1, true);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (m_editor->isVisible())
                m_editor->sourceBox()->setFocus();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F2:
        closeForm();
        return;
    case Qt::Key_F1:
        Q_EMIT helpRequested(QStringLiteral("InterlinearEdit.html"));
        return;
    default:
        Q_EMIT keyForwarded(event->key(), event->modifiers());
        QWidget::keyPressEvent(event);
    }
}

void TfrmEdit::closeEvent(QCloseEvent *event)
{
    storeSort();
    QWidget::closeEvent(event);
}

void TfrmEdit::hideEvent(QHideEvent *event)
{
    if (!silent)
        storePlace();
    QWidget::hideEvent(event);
    Q_EMIT editClosed();
}

void TfrmEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        m_editor->setActive(isActiveWindow());
        if (isActiveWindow())
            m_share->bind(m_editor);
    }
    QWidget::changeEvent(event);
}

void TfrmEdit::closeForm()
{
    storeSort();
    hide();
}

void TfrmEdit::storeSort()
{
    if (!silent)
        m_settings.cntwrdOn = m_sort->isChecked();
}

int TfrmEdit::ValidateGrid(const QString &text)
{
    int code = Valid;
    const int last = m_grid->rowCount() - 1;
    // The editor is hidden in "View" mode; the selected row's own text counts then.
    const QString selected = editMode == ModeView ? rowText(m_row) : text;
    if (m_row == last && last >= 0) {
        if (selected.isEmpty()) {
            code = EmptyNewRow;
        } else if (editMode == ModeAddEdit) {
            for (int r = 0; r < last; ++r) {
                if (rowText(r) == selected) {
                    setRowText(last, QString());
                    selectRow(r);
                    code = ValidExistingRow;
                    break;
                }
            }
        }
    }
    if (code != EmptyNewRow) {
        QList<bool> marked(m_grid->rowCount(), false);
        for (int a = 0; a < m_grid->rowCount(); ++a)
            for (int b = a + 1; b < m_grid->rowCount(); ++b)
                if (!rowText(a).isEmpty() && rowText(a) == rowText(b))
                    marked[a] = marked[b] = true;
        if (marked.contains(true)) {
            for (int r = 0; r < marked.size(); ++r)
                if (marked[r])
                    setRowText(r, QLatin1Char('/') + rowText(r));
            code = Duplicates;
        }
    }
    if (!silent && code == EmptyNewRow)
        m_messages.information(QStringLiteral(
            "Please type a new word or click one of the existing words or press cancel"));
    if (!silent && code == Duplicates)
        m_messages.information(
            QStringLiteral("2 or more words are the same, please type an other word"));
    return code;
}

QString TfrmEdit::unstorableMessage(int row, const QString &characters) const
{
    QStringList listed;
    for (const QChar c : characters)
        listed << QStringLiteral("\"%1\" (U+%2)")
                      .arg(c)
                      .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    const QString name = sublinearName(m_lin.Wl.slot(m_working.sublinear).fileName);
    return (characters.size() == 1 ? QStringLiteral("The character %1 cannot be stored in ")
                                   : QStringLiteral("The characters %1 cannot be stored in "))
               .arg(listed.join(QStringLiteral(", "))) +
           name + QStringLiteral(": its character map has no code for ") +
           (characters.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")) +
           QStringLiteral(".\nRow %1: \"%2\"\nNothing was saved; please type another character.")
               .arg(row + 1)
               .arg(rowText(row));
}

bool TfrmEdit::rowsStorable()
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const RowTextForm::Conversion c = m_text.convert(rowText(r));
        if (c.ok())
            continue;
        if (!silent) {
            selectRow(r);
            m_messages.warning(unstorableMessage(r, c.unmapped));
        }
        return false;
    }
    return true;
}

void TfrmEdit::okClicked()
{
    if (!m_ok->isEnabled() && !silent)
        return;
    // Before anything else: a character the row cannot hold is never dropped or replaced.
    if (!rowsStorable())
        return;
    const int code = ValidateGrid(m_editor->text());
    CommitGrid(code, m_sorted);
}

void TfrmEdit::countRangeClicked()
{
    Q_EMIT countRangeRequested(cell.sublinear, cell.code, cell.selector);
}

bool TfrmEdit::saveOrRestore(int slot, const WordEntryList &entries, const Tsubl &slotBefore,
                             const QByteArray &selectors)
{
    if (m_lin.BatchMode)
        return true;
    if (m_ed.saveSublinear(slot))
        return true;
    // Back to what the files hold, so memory and disk agree.
    m_lin.Entries[size_t(slot)] = entries;
    m_lin.Wl.slot(slot) = slotBefore;
    if (slot < m_lin.WlCommitted.count &&
        m_lin.WlCommitted.slot(slot).fileName == slotBefore.fileName)
        m_lin.WlCommitted.slot(slot).editCount = slotBefore.editCount;
    m_lin.Selectors[size_t(slot)].bytes = selectors;
    return false;
}

bool TfrmEdit::CommitGrid(int code, bool remap)
{
    if ((code == EmptyNewRow || code == Duplicates) && !silent)
        FillGrid(m_sorted);
    if (code > ValidExistingRow)
        return false;

    const int s = m_working.sublinear;
    if (s < 1 || s >= kMaxWordLists || s >= m_lin.Wl.count)
        return false;
    // The rows become the items in row order; places of an item left out show the first one.
    TSubList ordered = m_working;
    TEditGrid grid;
    grid.place = editMode == ModeView ? -1 : cell.place; // batch sorts edit no place
    grid.selectedRow = m_row;
    if (remap) {
        for (auto &v : ordered.remap)
            v = 0;
    }
    int n = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem *it = m_grid->item(r, 0);
        grid.texts << m_text.stored(it ? it->text() : QString());
        if (it && it->data(kItemRole).isValid()) {
            const int item = it->data(kItemRole).toInt();
            if (item < 0 || item >= m_working.itemCount)
                continue;
            ordered.items[size_t(n)] = m_working.items[size_t(item)];
            ordered.links[size_t(n)] = m_working.links[size_t(item)];
            ordered.flags[size_t(n)] = m_working.flags[size_t(item)];
            if (remap) {
                // Undo the sort's renumbering first: remap is indexed by the collected number.
                ordered.remap[m_working.items[size_t(item)].firstNumber] = quint8(n);
            }
            ++n;
        }
    }
    ordered.itemCount = quint8(n);
    m_keptItems = n;
    ordered.items[size_t(n)] = {};
    if (!remap) {
        ordered.resetRemap();
    } else if (m_working.itemCount > 0) {
        // A selector past the ring's end showed its last member, and keeps showing it.
        const quint8 last = ordered.remap[size_t(m_working.itemCount - 1)];
        for (size_t v = m_working.itemCount; v < ordered.remap.size(); ++v)
            ordered.remap[v] = last;
    }

    const WordEntryList entriesBefore = m_lin.Entries[size_t(s)];
    const Tsubl slotBefore = m_lin.Wl.slot(s);
    const QByteArray selectorsBefore = m_lin.Selectors[size_t(s)].bytes;
    const bool batch = m_lin.BatchMode;
    m_lin.BatchMode = true; // saved below, word list first
    const int current = m_ed.ApplyEdit(ordered, grid, remap);
    m_lin.BatchMode = batch;
    if (current < 0)
        return false;
    if (!saveOrRestore(s, entriesBefore, slotBefore, selectorsBefore)) {
        FillGrid(m_sorted);
        return false;
    }
    m_working = ordered;
    if (!silent) {
        LogGridChanges();
        storeSort();
        hide();
        Q_EMIT committed();
    }
    return true;
}

void TfrmEdit::LogGridChanges()
{
    const int s = m_working.sublinear;
    const QString label = m_lin.PassageLabel(cell.place);
    // Items are matched by the number they were collected with; added ones match none.
    auto workingIndexOf = [this](int firstNumber) {
        for (int i = 0; i < qMin<int>(m_keptItems, m_working.itemCount); ++i)
            if (m_working.items[size_t(i)].firstNumber == firstNumber)
                return i;
        return -1;
    };
    const int cur = m_working.current;
    for (int i = 0; i < m_opening.itemCount; ++i) {
        const Twcs &old = m_opening.items[size_t(i)];
        const int w = workingIndexOf(old.firstNumber);
        if (w < 0 || w == cur)
            continue;
        if (old.text != m_working.items[size_t(w)].text)
            m_ed.Log(s, cell.place, label, EditLog::FormEdited, old.text,
                     m_working.items[size_t(w)].text);
    }
    const bool hadCurrent = m_opening.current >= 0 && m_opening.current < m_opening.itemCount;
    const QByteArray oldText =
        hadCurrent ? m_opening.items[size_t(m_opening.current)].text : QByteArray();
    const QByteArray newText =
        cur >= 0 && cur < m_working.itemCount ? m_working.items[size_t(cur)].text : QByteArray();
    if (oldText == newText)
        return;
    QByteArray action = EditLog::FormSelected;
    if (m_working.itemCount > m_opening.itemCount)
        action = EditLog::FormAdded;
    if (hadCurrent && cur >= 0 && cur < m_keptItems &&
        m_working.items[size_t(cur)].firstNumber ==
            m_opening.items[size_t(m_opening.current)].firstNumber)
        action = EditLog::FormEditedCurrent;
    m_ed.Log(s, cell.place, label, action, oldText, newText);
}

bool TfrmEdit::SortEntrySublist(int sublinear, qint32 code)
{
    cell.sublinear = sublinear;
    cell.code = code;
    cell.selector = kNonEntry;
    editMode = ModeView;
    OpenEdit();
    const int v = ValidateGrid(m_editor->text());
    return CommitGrid(v, true);
}

int TfrmEdit::EditOccurrences(qint32 entryId, const QList<TSublinearAlternative> &pairs, int target,
                              int markMode, const QByteArray &newText)
{
    if (target < 1 || target >= kMaxWordLists || target >= m_lin.Wl.count)
        return 0;
    const bool batch = m_lin.BatchMode;
    m_lin.BatchMode = true;
    TGndStream walk(m_lin.Gs, m_lin.Switches);
    walk.Start = 0;
    walk.End = m_lin.Gs.lastPosition();
    walk.Prepare();
    int changed = 0;
    tWLxData &sel = m_lin.Selectors[size_t(target)];
    while (walk.Next()) {
        if (qint32(walk.Code) != entryId)
            continue;
        const qint32 p = walk.WordPos;
        bool match = true;
        for (const TSublinearAlternative &a : pairs)
            if (a.sublinear < 1 || a.sublinear >= kMaxWordLists ||
                m_lin.Selectors[size_t(a.sublinear)].at(p) != a.alternative)
                match = false;
        if (!match)
            continue;
        const quint8 selector = sel.at(p);
        if (markMode == 0) {
            TEditCell c{target, p, entryId, selector};
            cell = c;
            if (m_ed.SetCellText(c, newText) >= 0)
                ++changed;
        } else if (markMode == 2) {
            if (sel.set(p, kNonEntry))
                ++changed;
        } else if (markMode == 1 && selector == kNonEntry) {
            if (sel.set(p, 0))
                ++changed;
        }
    }
    m_lin.BatchMode = batch;
    m_ed.saveSublinear(target);
    return changed;
}

void TfrmEdit::FillSublist(QTableWidget &grid, bool sorted, TSubList &sublist,
                           SublinearEditor &editor, const RowTextForm &text)
{
    editor.CollectRing(sublist);
    if (sorted) {
        editor.CountPlaces(sublist, false);
        SublinearEditor::SortRing(sublist);
    }
    grid.clearContents();
    grid.setColumnCount(2);
    grid.setRowCount(sublist.itemCount);
    for (int i = 0; i < sublist.itemCount; ++i) {
        const Twcs &item = sublist.items[size_t(i)];
        auto *t = new QTableWidgetItem(text.shown(item.text));
        t->setData(kItemRole, int(item.firstNumber));
        grid.setItem(i, 0, t);
        grid.setItem(i, 1, new QTableWidgetItem(sorted ? QString::number(item.count) : QString()));
    }
}

} // namespace zep
