#include "search/ui/frmsearch.h"

#include "search/ui/frmsearchtext.h"
#include "search/ui/srchresults.h"

#include "core/inifile.h"
#include "core/messages.h"
#include "search/search.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

constexpr int kHistoryNameMax = 50;
const QColor kNameColumnColour(0xFF, 0xFF, 0xE0); // 0xE0FFFF as stored

// Edits a grid cell in its row's font and direction; Enter also starts the search.
class CellDelegate : public QStyledItemDelegate
{
public:
    CellDelegate(TintLin &intLin, TFrmSearch *form)
        : QStyledItemDelegate(form), m_intLin(intLin), m_form(form)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = w;
        const int row = index.row();
        if (TWl::validSlot(row)) {
            const Tsubl &s = m_intLin.Wl.slot(row);
            if (!s.fonts[0].name.isEmpty())
                w->setFont(QFont(s.fonts[0].name));
            w->setLayoutDirection(s.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        }
        return w;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int row = index.row();
        if (index.column() < 1 || !TWl::validSlot(row))
            return;
        const Tsubl &s = m_intLin.Wl.slot(row);
        if (!s.fonts[0].name.isEmpty())
            option->font = QFont(s.fonts[0].name);
        option->direction = s.rtl ? Qt::RightToLeft : Qt::LeftToRight;
        if (s.rtl)
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *w = qobject_cast<QWidget *>(editor);
                Q_EMIT const_cast<CellDelegate *>(this)->commitData(w);
                Q_EMIT const_cast<CellDelegate *>(this)->closeEditor(w);
                QTimer::singleShot(0, m_form, [f = m_form] { f->Search(); });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

public:
    // A word still in the cell's editor counts: a button reached by its key (Alt+A) takes no
    // focus from the editor, so the editor has not handed its text to the grid yet.
    void commitOpenEditor()
    {
        if (m_editor && m_editor->isVisible())
            Q_EMIT commitData(m_editor);
    }

private:
    TintLin &m_intLin;
    TFrmSearch *m_form;
    mutable QPointer<QWidget> m_editor;
};

} // namespace

THistSrchItem parseHistoryValue(const QString &value)
{
    THistSrchItem item;
    item.Tag = value.left(3);
    const int at = value.indexOf(u'@');
    if (at < 0) {
        item.Text = value;
        return item;
    }
    item.TrnName = value.mid(3, std::max(0, at - 3)).left(kHistoryNameMax);
    item.Text = value.mid(at + 1);
    return item;
}

QString historyValue(const THistSrchItem &item)
{
    return item.Tag.left(3) + item.TrnName.left(kHistoryNameMax) + u'@' + item.Text;
}

// --- TfrmHistory -----------------------------------------------------------------------------

TfrmHistory::TfrmHistory(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmHistory"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lbHistory"));
    m_list->installEventFilter(this);
    l->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *it) { choose(m_list->row(it)); });
}

void TfrmHistory::popup(const QList<THistSrchItem> &items, QWidget *anchor, int width)
{
    m_list->clear();
    for (const THistSrchItem &h : items)
        m_list->addItem(h.TrnName.isEmpty() ? h.Text : h.TrnName + QStringLiteral(": ") + h.Text);
    const int rowH = std::max(16, m_list->sizeHintForRow(0));
    int height = rowH * std::max<int>(1, int(items.size())) + 4;
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QPoint();
    if (QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        height = std::min(height, std::max(rowH, area.bottom() - at.y()));
    }
    setGeometry(at.x(), at.y(), width, height);
    show();
    m_list->setFocus();
    if (!items.isEmpty())
        m_list->setCurrentRow(0);
}

void TfrmHistory::choose(int row)
{
    hide();
    if (row >= 0)
        Q_EMIT chosen(row);
}

bool TfrmHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(m_list->currentRow());
            return true;
        }
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- TFrmSearch ------------------------------------------------------------------------------

TFrmSearch::TFrmSearch(TSearch &engine, TintLin &intLin, TFrmSearchText &matchForm,
                       MessageSink &messages, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_engine(engine), m_intLin(intLin), m_match(matchForm),
      m_messages(messages)
{
    setObjectName(QStringLiteral("FrmSearch"));
    setWindowTitle(QStringLiteral("search query"));
    auto *outer = new QVBoxLayout(this);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgSearch"));
    auto *trnPage = new QWidget(m_pages);
    auto *tl = new QVBoxLayout(trnPage);
    tl->addWidget(new QLabel(QStringLiteral("select trn."), trnPage));
    m_trnList = new QListWidget(trnPage);
    m_trnList->setObjectName(QStringLiteral("lbTranslations"));
    tl->addWidget(m_trnList, 1);
    tl->addWidget(new QLabel(QStringLiteral("enter search query :"), trnPage));
    auto *ql = new QHBoxLayout;
    m_query = new QLineEdit(trnPage);
    m_query->setObjectName(QStringLiteral("edQuery"));
    m_historyButton = new QToolButton(trnPage);
    m_historyButton->setObjectName(QStringLiteral("btnHistory"));
    m_historyButton->setArrowType(Qt::DownArrow);
    ql->setSpacing(0);
    ql->addWidget(m_query, 1);
    ql->addWidget(m_historyButton);
    tl->addLayout(ql);
    m_pages->addTab(trnPage, QStringLiteral("Translation"));

    auto *intPage = new QWidget(m_pages);
    auto *il = new QVBoxLayout(intPage);
    m_grid = new QTableWidget(1, kWordCells + 1, intPage);
    m_grid->setObjectName(QStringLiteral("gridQuery"));
    m_grid->verticalHeader()->hide();
    m_grid->setItemDelegate(new CellDelegate(m_intLin, this));
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->installEventFilter(this);
    il->addWidget(m_grid, 1);
    m_pages->addTab(intPage, QStringLiteral("Interlinear"));
    outer->addWidget(m_pages, 1);

    m_alphabet = new QWidget(this);
    m_alphabet->setObjectName(QStringLiteral("Alphabet Bar"));
    m_alphabetLayout = new QHBoxLayout(m_alphabet);
    m_alphabetLayout->setContentsMargins(0, 0, 0, 0);
    m_alphabetLayout->setSpacing(1);
    m_alphabetLayout->addStretch(1);
    outer->addWidget(m_alphabet);

    auto *buttons = new QHBoxLayout;
    m_caseSens = new QCheckBox(QStringLiteral("CaseSens."), this);
    m_caseSens->setObjectName(QStringLiteral("cbCaseSens"));
    m_logic = new QComboBox(this);
    m_logic->setObjectName(QStringLiteral("cbLogicMode"));
    m_logic->addItems(
        {QStringLiteral("no order"), QStringLiteral("in order"), QStringLiteral("phrase")});
    m_logic->setCurrentIndex(2);
    m_search = new QPushButton(QStringLiteral("&Search"), this);
    m_search->setObjectName(QStringLiteral("btnSearch"));
    m_adv = new QPushButton(QStringLiteral("&Adv.Search"), this);
    m_adv->setObjectName(QStringLiteral("btnAdvSearch"));
    m_cview = new QPushButton(QStringLiteral("C.View"), this);
    m_cview->setObjectName(QStringLiteral("btnCView"));
    m_cview->setToolTip(
        QStringLiteral("Search first wordcell# and Show it in a concordant overview"));
    m_switch = new QPushButton(QStringLiteral("switch"), this);
    m_switch->setObjectName(QStringLiteral("btnSwitch"));
    m_assist = new QPushButton(QStringLiteral("&Assist"), this);
    m_assist->setObjectName(QStringLiteral("btnAssist"));
    m_ignoreAccents = new QCheckBox(QStringLiteral("Ignore accents"), this);
    m_ignoreAccents->setObjectName(QStringLiteral("cbIgnoreAccents"));
    m_ignoreAccents->setToolTip(QStringLiteral(
        "Greek rows: a word typed without accents or breathings finds it as written"));
    m_ignorePoints = new QCheckBox(QStringLiteral("Ignore points"), this);
    m_ignorePoints->setObjectName(QStringLiteral("cbIgnorePoints"));
    m_ignorePoints->setToolTip(
        QStringLiteral("Hebrew rows: a word typed without vowel points finds it as written"));
    buttons->addWidget(m_caseSens);
    buttons->addWidget(m_ignoreAccents);
    buttons->addWidget(m_ignorePoints);
    buttons->addWidget(m_logic);
    buttons->addStretch(1);
    for (QPushButton *b : {m_switch, m_assist, m_cview, m_adv, m_search})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    m_historyPopup = new TfrmHistory(this);

    connect(m_search, &QPushButton::clicked, this, &TFrmSearch::Search);
    connect(m_adv, &QPushButton::clicked, this, &TFrmSearch::AdvSearch);
    connect(m_cview, &QPushButton::clicked, this, &TFrmSearch::CView);
    connect(m_switch, &QPushButton::clicked, this, &TFrmSearch::switchTestamentRequested);
    connect(m_assist, &QPushButton::clicked, this, [this] {
        Q_EMIT assistRequested(m_grid->currentRow(), std::max(1, m_grid->currentColumn()));
    });
    for (QCheckBox *box : {m_ignoreAccents, m_ignorePoints})
        connect(box, &QCheckBox::toggled, this, [this] {
            m_engine.Folding = folding();
            Q_EMIT foldingChanged(m_engine.Folding);
        });
    connect(m_query, &QLineEdit::returnPressed, this, &TFrmSearch::Search);
    connect(m_historyButton, &QToolButton::clicked, this, &TFrmSearch::showHistory);
    connect(m_historyPopup, &TfrmHistory::chosen, this, &TFrmSearch::chooseHistory);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFrmSearch::pageChanged);
    connect(m_logic, &QComboBox::currentIndexChanged, this, &TFrmSearch::logicModeChanged);
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *it) { widenColumn(it->column()); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 0 || !TWl::validSlot(row))
            return;
        const Tsubl &s = m_intLin.Wl.slot(row);
        const QString title = s.desS.isEmpty() ? s.caption() : s.desS;
        Q_EMIT infoRequested(row, QStringLiteral("<A HREF=\"\">") + title +
                                      QStringLiteral("</A><br>Click for More Help."));
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row != previous)
                    buildAlphabet(row);
                updateAssist();
            });
    connect(&m_match, &TFrmSearchText::closed, this, &QWidget::hide);

    LayoutGrid();
    setPage(1);
    resize(640, 320);
}

TFrmSearch::~TFrmSearch()
{
    // The grid outlives this part of the form while its items are freed; it must not call back.
    m_grid->disconnect(this);
}

void TFrmSearch::setTranslations(const QStringList &names)
{
    m_translations = names.mid(0, 10);
    m_trnList->clear();
    m_trnList->addItems(m_translations);
    if (!m_translations.isEmpty())
        m_trnList->setCurrentRow(0);
}

void TFrmSearch::LayoutGrid()
{
    const int rows = std::clamp(int(m_intLin.Wl.count), 1, kSearchRows);
    // What is typed in a row stays when the row is still loaded, wherever it now stands.
    QHash<QString, QStringList> typed;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem *name = m_grid->item(r, 0);
        if (!name)
            continue;
        QStringList cells;
        bool any = false;
        for (int c = 1; c <= kWordCells; ++c) {
            const QTableWidgetItem *it = m_grid->item(r, c);
            cells << (it ? it->text() : QString());
            any = any || !cells.last().isEmpty();
        }
        if (any)
            typed.insert(name->text(), cells);
    }
    QSignalBlocker block(m_grid);
    m_grid->clear();
    m_grid->setRowCount(rows);
    m_grid->setColumnCount(kWordCells + 1);
    QStringList headers{QStringLiteral("WordCell #")};
    for (int c = 1; c <= kWordCells; ++c)
        headers << QString::number(c);
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setColumnWidth(0, kNameColumnWidth);
    for (int c = 1; c <= kWordCells; ++c)
        m_grid->setColumnWidth(c, kCellColumnWidth);
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    for (int r = 0; r < rows; ++r) {
        auto *name = new QTableWidgetItem(m_intLin.Wl.slot(r).caption());
        name->setFlags(Qt::ItemIsEnabled);
        name->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        name->setFont(QFont(QStringLiteral("Arial")));
        name->setBackground(kNameColumnColour);
        m_grid->setItem(r, 0, name);
        const Tsubl &s = m_intLin.Wl.slot(r);
        const int fontHeight = std::abs(s.fonts[0].height);
        const int h = fontHeight > 0 ? int(std::lround(fontHeight * 1.2 * dpi / 72.0)) + 2 : 22;
        m_grid->setRowHeight(r, std::max(16, h));
        const QStringList cells = typed.value(name->text());
        for (int c = 1; c <= cells.size(); ++c)
            if (!cells[c - 1].isEmpty())
                m_grid->setItem(r, c, new QTableWidgetItem(cells[c - 1]));
    }
    for (int c = 1; c <= kWordCells; ++c)
        widenColumn(c);
    m_grid->setCurrentCell(0, 1);
    m_alphabetSlot = -1; // the rows' letters may be others now
    buildAlphabet(0);
    updateAssist();
    updateFoldingBoxes();
    if (isVisible())
        fitRowsInView();
}

void TFrmSearch::fitRowsInView()
{
    // Every loaded row in sight: the form grows (never shrinks) by what the grid lacks.
    int need = m_grid->horizontalHeader()->height() + 2 * m_grid->frameWidth();
    for (int r = 0; r < m_grid->rowCount(); ++r)
        need += m_grid->rowHeight(r);
    if (m_grid->horizontalScrollBar()->isVisible())
        need += m_grid->horizontalScrollBar()->height();
    const int lack = need - m_grid->height();
    if (lack <= 0)
        return;
    int h = height() + lack;
    if (const QScreen *sc = screen())
        h = std::min(h, sc->availableGeometry().height() - (frameGeometry().height() - height()));
    if (h > height())
        resize(width(), h);
}

TextFolding TFrmSearch::folding() const
{
    TextFolding f;
    f.ignoreAccents = m_ignoreAccents->isChecked();
    f.ignorePoints = m_ignorePoints->isChecked();
    return f;
}

void TFrmSearch::setFolding(const TextFolding &folding)
{
    {
        const QSignalBlocker a(m_ignoreAccents);
        const QSignalBlocker p(m_ignorePoints);
        m_ignoreAccents->setChecked(folding.ignoreAccents);
        m_ignorePoints->setChecked(folding.ignorePoints);
    }
    m_engine.Folding = folding;
}

void TFrmSearch::updateFoldingBoxes()
{
    // Each box is offered where it can change a match: a loaded row of its script.
    bool greek = false;
    bool hebrew = false;
    const int rows = std::clamp(int(m_intLin.Wl.count), 1, kSearchRows);
    for (int r = 0; r < rows; ++r) {
        const RowScript script = RowTextForm::forRow(m_intLin, r).script();
        greek = greek || script == RowScript::Greek;
        hebrew = hebrew || script == RowScript::Hebrew;
    }
    const bool inter = interlinearPage();
    m_ignoreAccents->setVisible(inter && greek);
    m_ignorePoints->setVisible(inter && hebrew);
}

void TFrmSearch::widenColumn(int column)
{
    if (column < 1 || column > kWordCells)
        return;
    int widest = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem *it = m_grid->item(r, column);
        if (it && !it->text().isEmpty())
            widest = std::max(widest, QFontMetrics(it->font()).horizontalAdvance(it->text()));
    }
    m_grid->setColumnWidth(column, std::max(kCellColumnWidth, widest + 25));
}

void TFrmSearch::setCellText(int cell, int row, const QString &text)
{
    if (cell < 1 || cell > kWordCells || row < 0 || row >= m_grid->rowCount())
        return;
    QTableWidgetItem *it = m_grid->item(row, cell);
    if (!it) {
        it = new QTableWidgetItem;
        m_grid->setItem(row, cell, it);
    }
    it->setText(text);
}

void TFrmSearch::buildAlphabet(int row)
{
    // The main text's alphabet, replaced by the row's own when it has one.
    int slot = 0;
    if (TWl::validSlot(row) && row > 0 && m_intLin.Wl.slot(row).charTableCount > 0)
        slot = row;
    if (slot == m_alphabetSlot)
        return; // the bar shows these letters already
    m_alphabetSlot = slot;
    while (QLayoutItem *item = m_alphabetLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Tsubl &s = m_intLin.Wl.slot(slot);
    const QStringList chars = s.charTableText1.split(u' ', Qt::SkipEmptyParts);
    const QStringList hints = s.charTableText2.split(u' ', Qt::SkipEmptyParts);
    const int n = std::min<int>(s.charTableCount, int(chars.size()));
    for (int i = 0; i < n; ++i) {
        auto *b = new QToolButton(m_alphabet);
        b->setObjectName(QStringLiteral("btnLetter%1").arg(i + 1));
        b->setFixedSize(15, 20);
        // The letters are kept in their stored form; the button shows what they draw.
        b->setText(sublinearDisplayText(m_intLin, slot, chars[i].toLatin1()));
        b->setToolTip(hints.value(i));
        if (!s.fonts[0].name.isEmpty())
            b->setFont(QFont(s.fonts[0].name));
        connect(b, &QToolButton::clicked, this, [this, b] { insertCharacter(b->text()); });
        m_alphabetLayout->addWidget(b);
        b->show();
    }
    m_alphabetLayout->addStretch(1);
}

void TFrmSearch::insertCharacter(const QString &text)
{
    if (!interlinearPage()) {
        m_query->insert(text);
        return;
    }
    const int row = m_grid->currentRow();
    const int col = std::max(1, m_grid->currentColumn());
    if (row < 0)
        return;
    QTableWidgetItem *it = m_grid->item(row, col);
    setCellText(col, row, (it ? it->text() : QString()) + text);
}

QString TFrmSearch::assistFile(int row) const
{
    if (!TWl::validSlot(row))
        return {};
    return m_intLin.DataDir + sublinearId(m_intLin, row) + QStringLiteral(".wzd");
}

bool TFrmSearch::hasAssistant(int row) const
{
    const QString file = assistFile(row);
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    IniFile ini(file);
    return ini.load() && ini.hasKey(QStringLiteral("wizard"), QStringLiteral("1"));
}

void TFrmSearch::updateAssist()
{
    // Without an assistant of its own a row is helped by the short page on what to type.
    m_assist->setVisible(interlinearPage());
}

void TFrmSearch::setSwitchOffered(bool offered, bool newTestament)
{
    m_switchOffered = offered;
    m_switch->setText(newTestament ? QStringLiteral("switch to OT")
                                   : QStringLiteral("switch to NT"));
    m_switch->setVisible(offered && interlinearPage());
}

void TFrmSearch::setPage(int page)
{
    m_pages->setCurrentIndex(page);
    pageChanged();
}

int TFrmSearch::page() const
{
    return m_pages->currentIndex();
}

void TFrmSearch::pageChanged()
{
    const bool inter = interlinearPage();
    m_switch->setVisible(inter && m_switchOffered);
    m_cview->setVisible(inter);
    updateAssist();
    updateFoldingBoxes();
}

// --- History -------------------------------------------------------------------------------

void TFrmSearch::loadHistory(const QStringList &values)
{
    m_history.clear();
    for (const QString &v : values) {
        if (v.isEmpty())
            continue;
        THistSrchItem item = parseHistoryValue(v);
        item.TrnIndex = quint8(std::max(0, int(m_translations.indexOf(item.TrnName))));
        m_history << item;
    }
    if (!m_history.isEmpty()) {
        const int i = int(m_translations.indexOf(m_history.first().TrnName));
        if (i >= 0)
            m_trnList->setCurrentRow(i);
    }
}

QStringList TFrmSearch::historyValues() const
{
    QStringList out;
    for (int i = 0; i < m_history.size() && i < kMaxHistory; ++i)
        out << historyValue(m_history[i]);
    return out;
}

void TFrmSearch::addToHistory()
{
    THistSrchItem item;
    const int row = std::max(0, m_trnList->currentRow());
    item.TrnIndex = quint8(row);
    item.TrnName = m_translations.value(row).left(kHistoryNameMax);
    item.Text = m_query->text();
    for (const THistSrchItem &h : std::as_const(m_history))
        if (h.TrnName == item.TrnName && h.Text == item.Text)
            return;
    m_history.prepend(item);
}

void TFrmSearch::showHistory()
{
    m_historyPopup->popup(m_history, m_query, m_query->width() + m_historyButton->width());
}

void TFrmSearch::chooseHistory(int row)
{
    if (row < 0 || row >= m_history.size())
        return;
    const THistSrchItem &h = m_history[row];
    const int i = int(m_translations.indexOf(h.TrnName));
    if (i >= 0)
        m_trnList->setCurrentRow(i);
    m_query->setText(h.Text);
}

// --- Searching -----------------------------------------------------------------------------

int TFrmSearch::wordListSearchAll()
{
    const int cells = m_engine.WordListSearchAll();
    if (!m_match.Query.Interlinear) {
        for (int c = 0; c < cells; ++c)
            if (m_engine.FoundLists.Lists[size_t(c)].count() >= kMaxSearchItems) {
                m_messages.warning(QStringLiteral("Words found >") +
                                   QString::number(kMaxSearchItems) +
                                   QStringLiteral(" search is not completed"));
                break;
            }
    }
    return cells;
}

QList<QueryRowForm> TFrmSearch::rowForms() const
{
    return interlinearRowForms(m_intLin, m_engine.Folding,
                               MainTextScript ? MainTextScript() : ScriptOptions());
}

void TFrmSearch::commitOpenEditor()
{
    if (auto *cells = dynamic_cast<CellDelegate *>(m_grid->itemDelegate()))
        cells->commitOpenEditor();
}

QList<QStringList> TFrmSearch::typedCells(int cells) const
{
    QList<QStringList> columns;
    for (int c = 1; c <= cells; ++c) {
        QStringList texts;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const QTableWidgetItem *it = m_grid->item(r, c);
            texts << (it ? it->text() : QString());
        }
        columns << texts;
    }
    return columns;
}

int TFrmSearch::StartSearch()
{
    commitOpenEditor();
    m_match.setUpdatesEnabled(false);
    struct Thaw
    {
        QWidget *w;
        ~Thaw() { w->setUpdatesEnabled(true); }
    } thaw{&m_match};

    m_engine.ResultTarget = 0;
    tSrchQuery &q = m_match.Query;
    const bool inter = interlinearPage();
    const QString line = m_query->text();
    q.Interlinear = inter;
    q.TrnNr = inter ? 0 : quint8(std::max(0, m_trnList->currentRow()) + 1);
    q.CaseSens = m_caseSens->isChecked();
    q.LogicMode = quint8(std::max(0, m_logic->currentIndex()));
    m_match.LogicMode = q.LogicMode;
    q.PlainWords = inter ? true : isPlainQueryLine(line);
    m_engine.setQuery(&q);
    m_match.setInterlinear(inter);
    if (m_match.allBooksBox()->isChecked() || m_match.rangeStart().isEmpty() ||
        m_match.rangeEnd().isEmpty())
        m_match.setAllBooks();
    m_match.Prepare(inter);

    QString error;
    int cells = 0;
    if (inter) {
        m_match.setCombineShown(true);
        const QList<QueryRowForm> rows = rowForms();
        q.Words.clear();
        if (!FillInterlinearCells(q.Words, typedCells(kWordCells), rows, &error)) {
            m_messages.error(error);
            return 0;
        }
        if (q.Words.CellCount >= 1)
            cells = wordListSearchAll();
    } else {
        m_match.setCombineShown(false);
        if (line.trimmed().isEmpty())
            return 0;
        addToHistory();
        q.Words.clear();
        q.Words.QueryText = line;
        if (!SplitQueryLine(q, &error)) {
            m_messages.error(error);
            return 0;
        }
        if (q.Words.CellCount >= 1)
            cells = wordListSearchAll();
    }
    m_match.FillAll();
    return cells;
}

void TFrmSearch::Search()
{
    if (StartSearch() < 1)
        return;
    hide();
    m_match.Query.StartMode = 3;
    m_match.allRenderingsBox()->setChecked(false);
    m_match.selectAll();
    m_match.Search(3);
    m_match.hide();
}

void TFrmSearch::AdvSearch()
{
    m_match.show();
    m_match.raise();
    m_match.searchButton()->setFocus();
    Q_EMIT advancedSearchOpened();
    StartSearch();
}

void TFrmSearch::CView()
{
    if (!interlinearPage())
        return;
    commitOpenEditor();
    Q_EMIT concordantRestoreRequested();
    Q_EMIT resultsMinimizeRequested();
    m_engine.ResultTarget = 1;
    tSrchQuery &q = m_match.Query;
    q.StartMode = 3;
    q.TrnNr = 0;
    q.Interlinear = true;
    q.CaseSens = m_caseSens->isChecked();
    q.AllRenderings = false;
    m_engine.setQuery(&q);
    const QList<QueryRowForm> rows = rowForms();
    QString error;
    q.Words.clear();
    // The concordant view takes the first word cell only.
    if (!FillInterlinearCells(q.Words, typedCells(1), rows, &error)) {
        m_messages.error(error);
        m_engine.ResultTarget = 0;
        return;
    }
    if (q.Words.CellCount < 1) {
        m_engine.ResultTarget = 0;
        return;
    }
    q.Words.CellCount = 1;
    m_engine.SearchLists.clear();
    if (m_engine.WordListSearch(1))
        m_engine.SearchLists.CellCount = 1;
    q.FirstRow = m_engine.SearchLists.Lists[0].FirstRow;
    m_engine.ResultTarget = 0;
    if (m_results)
        m_results->SyncAllRenderings(1, 3, &q, &q);
    Q_EMIT concordantViewRequested(&q, 0);
    hide();
    m_match.hide();
}

void TFrmSearch::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_match.close();
}

void TFrmSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitRowsInView();
}

void TFrmSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        Q_EMIT helpRequested(QStringLiteral("search.html"));
        return;
    }
    Q_EMIT keyForwarded(event->key(), event->modifiers());
    QWidget::keyPressEvent(event);
}

bool TFrmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) { // an open editor takes its own keys
            Search();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zep
