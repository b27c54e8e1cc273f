#include "search/ui/frmsearchtext.h"

#include "search/ui/srchresults.h"

#include "core/messages.h"
#include "search/search.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"
#include "textdb/rowtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace zep {

namespace {

constexpr int kItemRole = Qt::UserRole + 1;
const QColor kCountColour(0, 0, 255);

} // namespace

TPassageRef passageAtPosition(const TCalcpos &books, qint32 position, qint16 verse)
{
    TPassageRef p;
    p.Verse = verse;
    const int last = books.lastRecordIndex();
    if (last < 0)
        return p;
    // The last chapter starting at or before the place; the first when it lies before all.
    int lo = 0;
    int hi = last;
    int found = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (books.record(mid).Start <= position) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    const TChapterRec &r = books.record(found);
    const Tbk_rec &b = books.book(r.Book);
    p.Bka = b.Abbr.left(TPassageRef::kBkaMax);
    p.Bks = b.Code.left(TPassageRef::kBksMax);
    p.Bnr = r.Book;
    p.Chapter = r.Chapter;
    return p;
}

QString sublinearDisplayText(const TintLin &intLin, int slot, const QByteArray &text,
                             const ScriptOptions &mainText)
{
    if (slot == 0 && (mainText.translit || mainText.ModernGreek))
        return RowTextForm::forRow(intLin, 0, {}, mainText).shown(text);
    const bool mapped = slot >= 0 && slot < kMaxWordLists;
    return shownStoredText(mapped ? &intLin.CharMaps[size_t(slot)] : nullptr, text);
}

QString translationWordText(const QByteArray &word)
{
    QByteArray plain;
    plain.reserve(word.size());
    for (const char c : word) // italic and other formatting codes are not part of the word
        if (uchar(c) >= 0x20)
            plain.append(c);
    return QString::fromLatin1(plain);
}

QString sublinearId(const TintLin &intLin, int slot)
{
    if (!TWl::validSlot(slot))
        return {};
    const Tsubl &s = intLin.Wl.slot(slot);
    if (!s.id.isEmpty())
        return s.id;
    const int dot = s.fileName.indexOf(u'.');
    return dot < 0 ? s.fileName : s.fileName.left(dot);
}

TFrmSearchText::TFrmSearchText(TSearch &engine, TintLin &intLin, MessageSink &messages,
                               QWidget *parent)
    : QWidget(parent, Qt::Tool), m_engine(engine), m_intLin(intLin), m_messages(messages)
{
    setObjectName(QStringLiteral("FrmSearchText"));
    setWindowTitle(QStringLiteral("search query word-list match -- search text"));
    Query.StartMode = 2;

    auto *outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabsWordCells"));
    for (int c = 0; c < kMaxWordCells; ++c) {
        auto *g = new QTableWidget(0, 2, m_tabs);
        g->setObjectName(QStringLiteral("gridCell%1").arg(c + 1));
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(kRowHeight);
        g->horizontalHeader()->setStretchLastSection(true);
        // Selection colours of the grids.
        g->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #C0CAEF; "
                                        "border: 1px solid #D6E3FF; color: black; }"));
        m_grids[size_t(c)] = g;
        m_tabs->addTab(g, QStringLiteral("# ") + QString::number(c));
    }
    outer->addWidget(m_tabs, 1);

    auto *bottom = new QHBoxLayout;
    m_allRenderings = new QCheckBox(QStringLiteral("All renderings"), this);
    m_allRenderings->setObjectName(QStringLiteral("cbAllRenderings"));
    m_allRenderings->setToolTip(
        QStringLiteral("Show all renderings of main text word = search with main text only"));
    bottom->addWidget(m_allRenderings);

    auto *range = new QGroupBox(QStringLiteral("Range"), this);
    range->setObjectName(QStringLiteral("RangePanel"));
    auto *rl = new QHBoxLayout(range);
    m_rangeStart = new QLineEdit(range);
    m_rangeStart->setObjectName(QStringLiteral("edRangeStart"));
    m_rangeEnd = new QLineEdit(range);
    m_rangeEnd->setObjectName(QStringLiteral("edRangeEnd"));
    for (QLineEdit *e : {m_rangeStart, m_rangeEnd}) {
        e->setMaxLength(14);
        e->setFixedWidth(90);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, &TFrmSearchText::rangeEdited);
    }
    rl->addWidget(m_rangeStart);
    rl->addWidget(new QLabel(QStringLiteral("-"), range));
    rl->addWidget(m_rangeEnd);
    m_allBooks = new QCheckBox(QStringLiteral("All books"), range);
    m_allBooks->setObjectName(QStringLiteral("cbAllBooks"));
    rl->addWidget(m_allBooks);
    bottom->addWidget(range);

    m_combine = new QComboBox(this);
    m_combine->setObjectName(QStringLiteral("cbCombineMode"));
    m_combine->addItems({QStringLiteral("Normal"), QStringLiteral("Difference ( XOR )"),
                         QStringLiteral("Substract ( AND NOT )")});
    m_combine->setCurrentIndex(0);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    // The buttons on a line of their own keep the form within its default width, so they
    // stay on the screen at the right edge.
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_combine);
    actions->addStretch(1);
    m_search = new QPushButton(QStringLiteral("&Search"), this);
    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_cview = new QPushButton(QStringLiteral("C.View"), this);
    m_cview->setObjectName(QStringLiteral("btnCView"));
    actions->addWidget(m_search);
    actions->addWidget(m_cview);
    outer->addLayout(actions);

    connect(m_search, &QPushButton::clicked, this, [this] { Search(4); });
    connect(m_cview, &QPushButton::clicked, this, &TFrmSearchText::CView);
    connect(m_allBooks, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            setAllBooks();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < kMaxWordCells && m_grids[size_t(index)]->rowCount() > 0 &&
            index < m_engine.FoundLists.CellCount)
            Count(index + 1);
    });
    resize(620, 360);
}

TFrmSearchText::~TFrmSearchText() = default;

QTableWidget *TFrmSearchText::grid(int cell) const
{
    return cell >= 1 && cell <= kMaxWordCells ? m_grids[size_t(cell - 1)] : nullptr;
}

void TFrmSearchText::setInterlinear(bool on)
{
    m_interlinear = on;
    m_allRenderings->setEnabled(on);
    m_cview->setEnabled(on);
}

void TFrmSearchText::setCombineShown(bool shown)
{
    m_combine->setVisible(shown);
    if (!shown)
        m_combine->setCurrentIndex(-1);
    else if (m_combine->currentIndex() < 0)
        m_combine->setCurrentIndex(0);
}

QList<int> TFrmSearchText::sublinearColumns() const
{
    QList<int> rows;
    const int loaded = std::clamp(int(m_intLin.Wl.count), 1, kSearchRows);
    for (int r = 1; r < loaded; ++r)
        if (m_engine.FoundLists.RowFlags[size_t(r)])
            rows << r;
    return rows;
}

void TFrmSearchText::layoutColumns(QTableWidget *g) const
{
    QStringList headers;
    if (m_interlinear) {
        headers << m_intLin.Wl.slot(0).caption();
        for (int r : sublinearColumns())
            headers << m_intLin.Wl.slot(r).caption();
        headers << QStringLiteral("Count Txt/Sub");
    } else {
        headers << (translationName ? translationName(Query.TrnNr) : QString())
                << QStringLiteral("Count");
    }
    g->setColumnCount(int(headers.size()));
    g->setHorizontalHeaderLabels(headers);
}

void TFrmSearchText::Prepare(bool interlinear)
{
    m_interlinear = interlinear;
    for (int c = 0; c < kMaxWordCells; ++c) {
        QTableWidget *g = m_grids[size_t(c)];
        g->clearContents();
        g->setRowCount(0);
        m_tabs->setTabText(c, QStringLiteral("# ") + QString::number(c));
        layoutColumns(g);
    }
}

void TFrmSearchText::setCellCaption(int cell, int count, const QByteArray &pattern, int row)
{
    if (cell < 1 || cell > kMaxWordCells)
        return;
    m_tabs->setTabText(
        cell - 1, u'[' + QString::number(count) + QStringLiteral("] ") +
                      sublinearDisplayText(m_intLin, m_interlinear ? row : -1, pattern,
                                           mainTextScript ? mainTextScript() : ScriptOptions{}));
}

void TFrmSearchText::Fill(int cell)
{
    QTableWidget *g = grid(cell);
    if (!g)
        return;
    const TSrchList &list = m_engine.FoundLists.Lists[size_t(cell - 1)];
    layoutColumns(g);
    g->clearContents();
    const int n = std::min(list.count(), kMaxSearchItems);
    g->setRowCount(n);
    const QList<int> subs = sublinearColumns();
    TranslationSearchSource *src =
        !m_interlinear && m_engine.Translations ? m_engine.Translations(Query.TrnNr) : nullptr;
    // One form for every row: a grid may hold thousands.
    const RowTextForm mainText =
        RowTextForm::forRow(m_intLin, 0, {}, mainTextScript ? mainTextScript() : ScriptOptions{});
    for (int i = 1; i <= n; ++i) {
        const TSrchItem &item = list.item(i);
        int col = 0;
        auto put = [&](const QString &text, int slot = -1) {
            auto *it = new QTableWidgetItem(text);
            it->setData(kItemRole, i);
            if (slot >= 0 && !m_intLin.Wl.slot(slot).fonts[0].name.isEmpty())
                it->setFont(QFont(m_intLin.Wl.slot(slot).fonts[0].name));
            g->setItem(i - 1, col++, it);
        };
        if (m_interlinear) {
            put(mainText.shown(m_intLin.EntryText(0, item.EntryId, 0)), 0);
            for (int r : subs)
                put(sublinearDisplayText(
                        m_intLin, r,
                        m_intLin.EntryText(r, item.EntryId, item.AltOrdinal[size_t(r)])),
                    r);
        } else {
            put(src ? translationWordText(src->wordText(item.EntryId))
                    : QString::number(item.EntryId));
        }
        put(QString());
        QTableWidgetItem *count = g->item(i - 1, col - 1);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setForeground(kCountColour);
        count->setFont(QFont(QStringLiteral("Courier New")));
    }
    g->selectAll();
    const quint8 row = list.FirstRow;
    setCellCaption(cell, n, Query.Words.word(cell, m_interlinear ? row : 0).Pattern, row);
    m_tabs->setTabVisible(cell - 1, true);
}

void TFrmSearchText::FillAll()
{
    const int cells = m_engine.FoundLists.CellCount;
    for (int c = 1; c <= kMaxWordCells; ++c) {
        if (c <= cells)
            Fill(c);
        m_tabs->setTabVisible(c - 1, c <= std::max(1, cells));
    }
    m_tabs->setCurrentIndex(0);
    // Counting reads the whole range: only for a form the user sees.
    if (cells >= 1 && isVisible())
        Count(1);
}

void TFrmSearchText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const int index = m_tabs->currentIndex();
    if (index >= 0 && index < m_engine.FoundLists.CellCount &&
        m_grids[size_t(index)]->rowCount() > 0)
        Count(index + 1);
}

void TFrmSearchText::selectAll()
{
    for (QTableWidget *g : m_grids)
        g->selectAll();
}

void TFrmSearchText::clearGrids()
{
    for (QTableWidget *g : m_grids) {
        g->clearContents();
        g->setRowCount(1);
    }
}

QString TFrmSearchText::countText(int cell, int item) const
{
    if (cell < 1 || cell > kMaxWordCells)
        return {};
    const TSrchList &list = m_engine.FoundLists.Lists[size_t(cell - 1)];
    const qint32 txt = list.TxtCount(item);
    QString s = QString::asprintf("%6d", int(txt));
    if (m_interlinear && !sublinearColumns().isEmpty()) {
        s += QStringLiteral(" /");
        const qint32 sub = list.SubCount(item);
        if (sub < txt)
            s += QString::asprintf("%4d", int(sub));
    }
    return s;
}

void TFrmSearchText::showCounts(int cell)
{
    QTableWidget *g = grid(cell);
    if (!g)
        return;
    const int col = g->columnCount() - 1;
    for (int r = 0; r < g->rowCount(); ++r) {
        QTableWidgetItem *it = g->item(r, col);
        if (it)
            it->setText(countText(cell, it->data(kItemRole).toInt()));
    }
}

void TFrmSearchText::Count(int cell)
{
    if (cell < 1 || cell > kMaxWordCells)
        return;
    m_engine.setQuery(&Query);
    Query.LogicMode = LogicMode;
    Query.RangeStart = rangeStart();
    Query.RangeEnd = rangeEnd();
    if (!m_engine.SetSearchRange())
        return; // counts stay empty over a range that is no range
    TSrchList &list = m_engine.FoundLists.Lists[size_t(cell - 1)];
    list.AllRenderings = false;
    list.rebuildEntryMap();
    m_engine.CountOccurrences(cell);
    showCounts(cell);
}

void TFrmSearchText::clearResults()
{
    m_engine.Map.clearAll();
    m_engine.Hits.clear();
    m_engine.HitCount = 0;
    m_engine.VerseCount = 0;
}

bool TFrmSearchText::copySelection()
{
    const tWLresults &found = m_engine.FoundLists;
    const int cells = std::clamp(int(found.CellCount), 0, kMaxWordCells);
    if (cells == 0)
        return false;
    for (int c = 0; c < cells; ++c)
        if (!m_grids[size_t(c)]->selectionModel()->hasSelection())
            return false;
    tWLresults &dst = m_engine.SearchLists;
    dst.RowFlags = found.RowFlags;
    const bool all = m_interlinear ? m_allRenderings->isChecked() : true;
    for (int c = 0; c < kMaxWordCells; ++c) {
        TSrchList &list = dst.Lists[size_t(c)];
        list.clear();
        if (c >= cells)
            continue;
        const TSrchList &from = found.Lists[size_t(c)];
        list.RowFlags = from.RowFlags;
        list.FirstRow = from.FirstRow;
        list.AllRenderings = all;
        QList<int> rows;
        for (const QModelIndex &ix : m_grids[size_t(c)]->selectionModel()->selectedRows())
            rows << ix.row();
        std::sort(rows.begin(), rows.end());
        for (int r : rows) {
            const QTableWidgetItem *it = m_grids[size_t(c)]->item(r, 0);
            const int index = it ? it->data(kItemRole).toInt() : 0;
            if (index >= 1 && index <= from.count())
                list.append(from.item(index));
        }
        list.rebuildEntryMap();
    }
    dst.CellCount = quint8(cells);
    Q_EMIT searchTagsChanged(true);
    m_engine.setQuery(&Query);
    Query.AllRenderings = all;
    Query.LogicMode = LogicMode;
    Query.SRMode = std::max(0, m_combine->currentIndex());
    Query.RangeStart = rangeStart();
    Query.RangeEnd = rangeEnd();
    return true;
}

void TFrmSearchText::Search(quint8 modeByte)
{
    Query.StartMode = modeByte;
    Q_EMIT resultsRestoreRequested();
    m_engine.ResultTarget = 0;
    if (!copySelection()) {
        clearResults();
    } else {
        QString error;
        if (!rangeValid() || !m_engine.SetSearchRange(&error)) {
            m_messages.warning(QStringLiteral("The search range is not valid: ") + rangeStart() +
                               QStringLiteral(" - ") + rangeEnd());
            return;
        }
        if (m_results) {
            m_results->storeOptions(Query);
            m_results->Flash(true);
            m_results->SyncAllRenderings(0, Query.StartMode, &Query);
        }
        m_engine.VerseSearch(true);
    }
    Q_EMIT browseModeRequested();
    if (m_results)
        m_results->ShowResults();
}

void TFrmSearchText::CView()
{
    Q_EMIT concordantRestoreRequested();
    Q_EMIT resultsMinimizeRequested();
    Query.AllRenderings = m_allRenderings->isChecked();
    const int cell = std::max(0, m_tabs->currentIndex());
    m_engine.ResultTarget = 1;
    if (!copySelection()) {
        clearResults();
        return;
    }
    if (!rangeValid() || !m_engine.SetSearchRange()) {
        m_messages.warning(QStringLiteral("The search range is not valid: ") + rangeStart() +
                           QStringLiteral(" - ") + rangeEnd());
        return;
    }
    if (Query.Interlinear) {
        Query.FirstRow = m_engine.SearchLists.Lists[0].FirstRow;
        Query.StartMode = 4;
    }
    if (m_results)
        m_results->SyncAllRenderings(1, Query.StartMode, &Query, &Query);
    Q_EMIT concordantViewRequested(&Query, cell);
}

// --- Range ---------------------------------------------------------------------------------

QString TFrmSearchText::rangeStart() const
{
    return m_rangeStart->text().trimmed();
}
QString TFrmSearchText::rangeEnd() const
{
    return m_rangeEnd->text().trimmed();
}

void TFrmSearchText::setRange(const QString &start, const QString &end)
{
    m_rangeStart->setText(start);
    m_rangeEnd->setText(end);
}

QString TFrmSearchText::passageAt(qint32 position) const
{
    if (!m_interlinear) {
        TranslationSearchSource *src =
            m_engine.Translations ? m_engine.Translations(Query.TrnNr) : nullptr;
        return src ? src->passageLabel(position) : QString();
    }
    return interlinearPassageAt(m_intLin, position);
}

QString TFrmSearchText::interlinearPassageAt(const TintLin &intLin, qint32 position)
{
    if (intLin.Calcpos().lastRecordIndex() < 0)
        return {};
    const int verse = std::max(1, intLin.VerseAt(position).verse);
    return FormatPassage(passageAtPosition(intLin.Calcpos(), position, qint16(verse)));
}

std::optional<bool> TFrmSearchText::wholeTextRange(const TintLin &intLin, const QString &start,
                                                   const QString &end)
{
    if (!interlinearRangeValid(intLin, start, end))
        return std::nullopt;
    return start.compare(interlinearPassageAt(intLin, 0), Qt::CaseInsensitive) == 0 &&
           end.compare(interlinearPassageAt(intLin, intLin.Gs.lastPosition()),
                       Qt::CaseInsensitive) == 0;
}

QString TFrmSearchText::firstPassage() const
{
    if (!m_interlinear) {
        // Record 0 of a translation's word codes is its header: the text starts at the first
        // verse marker after it.
        TranslationSearchSource *src =
            m_engine.Translations ? m_engine.Translations(Query.TrnNr) : nullptr;
        return src ? src->passageLabel(src->nextVerse(0)) : QString();
    }
    return passageAt(0);
}

QString TFrmSearchText::lastPassage() const
{
    if (!m_interlinear) {
        TranslationSearchSource *src =
            m_engine.Translations ? m_engine.Translations(Query.TrnNr) : nullptr;
        return src ? src->passageLabel(src->lastPosition()) : QString();
    }
    return passageAt(m_intLin.Gs.lastPosition());
}

void TFrmSearchText::setAllBooks()
{
    setRange(firstPassage(), lastPassage());
}

bool TFrmSearchText::rangeValid() const
{
    if (!m_interlinear) {
        // The translation's own table decides in SetSearchRange.
        return !rangeStart().isEmpty() && !rangeEnd().isEmpty() && ParsePassage(rangeStart()) &&
               ParsePassage(rangeEnd());
    }
    return interlinearRangeValid(m_intLin, rangeStart(), rangeEnd());
}

bool TFrmSearchText::interlinearRangeValid(const TintLin &intLin, const QString &start,
                                           const QString &end)
{
    if (start.isEmpty() || end.isEmpty())
        return false;
    const std::optional<TPassageRef> a = ParsePassage(start);
    const std::optional<TPassageRef> b = ParsePassage(end);
    if (!a || !b)
        return false;
    // Compared through the table without selecting anything in it.
    const TCalcpos &books = intLin.Calcpos();
    auto bookOf = [&books](const TPassageRef &p) {
        for (int i = 1; i <= books.bookCount(); ++i)
            if (displayBookCode(books.book(i).Code)
                    .compare(displayBookCode(p.Bks), Qt::CaseInsensitive) == 0)
                return i;
        return 0;
    };
    const int ba = bookOf(*a);
    const int bb = bookOf(*b);
    if (ba == 0 || bb == 0)
        return false;
    return std::tuple(ba, int(a->Chapter), int(a->Verse)) <=
           std::tuple(bb, int(b->Chapter), int(b->Verse));
}

void TFrmSearchText::rangeEdited()
{
    if (!rangeValid())
        return;
    const bool whole = rangeStart().compare(firstPassage(), Qt::CaseInsensitive) == 0 &&
                       rangeEnd().compare(lastPassage(), Qt::CaseInsensitive) == 0;
    m_allBooks->setChecked(whole);
}

void TFrmSearchText::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

bool TFrmSearchText::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_rangeStart || watched == m_rangeEnd)) {
        Q_EMIT passageMenuRequested(static_cast<QLineEdit *>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zep
