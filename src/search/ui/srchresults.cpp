#include "search/ui/srchresults.h"

#include "search/ui/frmsearchtext.h"

#include "app/settings.h"
#include "display/fontsubstitutions.h"
#include "display/txtdrw.h"
#include "search/search.h"
#include "textdb/intlin.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zep {

namespace {

constexpr int kWideMargin = 60;
constexpr int kNarrowMargin = 30;
constexpr int kMaxLinesPerBlock = 60;
constexpr int kBaseFontPixels = 11;

// The drawing area: paints the panel's bitmap and reports double clicks.
class ResultsArea : public QWidget
{
public:
    explicit ResultsArea(TSrchResults *panel) : QWidget(panel), m_panel(panel)
    {
        setObjectName(QStringLiteral("srchResultsArea"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(40, 40);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_panel->bitmap());
    }
    void resizeEvent(QResizeEvent *) override { m_panel->redraw(); }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        m_panel->drawAreaDoubleClicked(int(e->position().y()));
    }

private:
    TSrchResults *m_panel;
};

QToolButton *toolButton(QWidget *parent, const QString &text, const QString &hint, const char *name,
                        bool courier)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setObjectName(QLatin1String(name));
    b->setAutoRaise(true);
    if (courier) {
        QFont f = screenFont(QStringLiteral("Courier New"));
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

} // namespace

TSrchResults::TSrchResults(TSearch &engine, TintLin &intLin, TSettings *settings, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_intLin(intLin), m_settings(settings)
{
    setObjectName(QStringLiteral("SrchResults"));
    m_blockEnds.fill(-1);
    m_saved.StartMode = 2;
    m_flashTimer.setSingleShot(true);
    m_flashTimer.setInterval(100);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] { Flash(false); });
    build();
}

TSrchResults::~TSrchResults() = default;

void TSrchResults::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("srchResultsHeader"));
    m_header->setAutoFillBackground(true);
    auto *hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(2, 1, 2, 1);
    m_add = toolButton(m_header, QStringLiteral("+"), QStringLiteral("Add translation"),
                       "tb_AddTrn", true);
    m_remove = toolButton(m_header, QStringLiteral("-"), QStringLiteral("Remove translation"),
                          "tb_RemoveTrn", true);
    m_clear = toolButton(m_header, QStringLiteral("Clear"),
                         QStringLiteral("Clear Search Results and close panel"), "tb_Clear", false);
    m_cv = toolButton(m_header, QStringLiteral("CV"),
                      QStringLiteral("Show Search Results in Concordant View"), "tb_CV", false);
    m_allRenderings = new QCheckBox(QStringLiteral("All renderings"), m_header);
    m_allRenderings->setObjectName(QStringLiteral("cbAllRenderings"));
    m_allRenderings->setToolTip(
        QStringLiteral("Show all renderings of main text word = search with main text only"));
    hl->addWidget(m_add);
    hl->addWidget(m_remove);
    hl->addSpacing(8);
    hl->addWidget(m_clear);
    hl->addWidget(m_cv);
    hl->addSpacing(8);
    hl->addWidget(m_allRenderings);
    hl->addStretch(1);
    outer->addWidget(m_header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("verseList"));
    m_list->setWordWrap(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    body->addWidget(m_list);

    m_stepBar = new QScrollBar(Qt::Vertical, this);
    m_stepBar->setObjectName(QStringLiteral("stepScrollBar"));
    m_stepBar->setRange(0, 2);
    m_stepBar->setValue(1);
    m_stepBar->setFixedHeight(40);
    auto *bars = new QVBoxLayout;
    bars->setContentsMargins(0, 0, 0, 0);
    bars->setSpacing(0);
    bars->addWidget(m_stepBar);
    m_hitBar = new QScrollBar(Qt::Vertical, this);
    m_hitBar->setObjectName(QStringLiteral("hitScrollBar"));
    m_hitBar->setRange(0, 0);
    bars->addWidget(m_hitBar, 1);
    body->addLayout(bars);

    auto *areaBox = new QWidget(this);
    auto *al = new QVBoxLayout(areaBox);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    auto *headerRow = new QWidget(areaBox);
    m_headerRow = headerRow;
    headerRow->setObjectName(QStringLiteral("columnHeaders"));
    headerRow->setFixedHeight(16);
    for (int i = 0; i < kMaxColumns; ++i) {
        auto *l = new QLabel(headerRow);
        l->setObjectName(QStringLiteral("columnHeader%1").arg(i + 1));
        l->setAlignment(Qt::AlignCenter);
        l->hide();
        m_headers[size_t(i)] = l;
    }
    al->addWidget(headerRow);
    m_area = new ResultsArea(this);
    m_area->setParent(areaBox);
    al->addWidget(m_area, 1);
    body->addWidget(areaBox, 1);
    outer->addLayout(body, 1);

    m_menu = new QMenu(this);
    QAction *copy = m_menu->addAction(QStringLiteral("verseList to clipboard"));
    copy->setObjectName(QStringLiteral("act_VerseListToClipboard"));
    QAction *exp = m_menu->addAction(QStringLiteral("export search results"));
    exp->setObjectName(QStringLiteral("act_ExportSearchResults"));
    connect(copy, &QAction::triggered, this, &TSrchResults::CopyVerseList);
    connect(exp, &QAction::triggered, this, &TSrchResults::exportRequested);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_menu->popup(m_list->viewport()->mapToGlobal(p)); });

    connect(m_list, &QListWidget::currentRowChanged, this, &TSrchResults::listRowChanged);
    connect(m_hitBar, &QScrollBar::valueChanged, this, &TSrchResults::hitBarMoved);
    connect(m_stepBar, &QScrollBar::actionTriggered, this, [this](int action) {
        int delta = 0;
        if (action == QAbstractSlider::SliderSingleStepAdd ||
            action == QAbstractSlider::SliderPageStepAdd)
            delta = 1;
        else if (action == QAbstractSlider::SliderSingleStepSub ||
                 action == QAbstractSlider::SliderPageStepSub)
            delta = -1;
        if (delta == 0)
            return;
        const int target = m_hitBar->value() + delta;
        if (target >= m_hitBar->minimum() && target <= m_hitBar->maximum() && m_current >= 0) {
            m_hitBar->setValue(target);
            GoToCurrentHit();
        }
        // Keep the small bar in the middle so both steps stay possible.
        QTimer::singleShot(0, m_stepBar, [bar = m_stepBar] { bar->setValue(1); });
    });
    connect(m_add, &QToolButton::clicked, this, &TSrchResults::AddTranslation);
    connect(m_remove, &QToolButton::clicked, this, &TSrchResults::RemoveTranslation);
    connect(m_clear, &QToolButton::clicked, this, &TSrchResults::Clear);
    connect(m_cv, &QToolButton::clicked, this, &TSrchResults::ShowInConcordantView);
    connect(m_allRenderings, &QCheckBox::clicked, this, &TSrchResults::ToggleAllRenderings);

    Zoom(1.0);
    Flash(false);
    m_remove->setEnabled(false);
    m_cv->setVisible(m_saved.Interlinear);
    m_list->addItem(QString());
}

QColor TSrchResults::colour(const char *key) const
{
    const auto &table = colourTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::strcmp(table[i].key, key) == 0)
            return toQColor(
                WinColour(m_settings ? m_settings->active.colours[i] : table[i].defaultValue));
    return Qt::white;
}

TCalcpos *TSrchResults::bookTable() const
{
    if (!m_saved.Interlinear)
        return translationBooks ? translationBooks(m_saved.TrnNr) : nullptr;
    return &m_intLin.Calcpos();
}

void TSrchResults::setColumnSources(const QList<SrchColumnSource> &sources)
{
    m_sources = sources.mid(0, kMaxColumns);
    placeHeaders();
}

void TSrchResults::setMatchForm(TFrmSearchText *form)
{
    setMatchFormSource([form](bool) { return form; });
}

void TSrchResults::setMatchFormSource(std::function<TFrmSearchText *(bool make)> form)
{
    m_matchForm = std::move(form);
}

void TSrchResults::storeOptions(const tSrchQuery &query)
{
    m_saved.Interlinear = query.Interlinear;
    m_saved.TrnNr = query.TrnNr;
    m_saved.FirstRow = query.FirstRow;
    m_saved.CaseSens = query.CaseSens;
    m_saved.PlainWords = query.PlainWords;
    m_saved.LogicMode = query.LogicMode;
    m_saved.AllRenderings = query.AllRenderings;
    m_saved.SRMode = query.SRMode;
    m_saved.StartMode = query.StartMode;
    m_cv->setVisible(m_saved.Interlinear);
}

QString TSrchResults::hitLabel(const THitRecord &hit, TPassageRef *passage) const
{
    TCalcpos *books = bookTable();
    TPassageRef p;
    TranslationSearchSource *src = !books && !m_saved.Interlinear && m_engine.Translations
                                       ? m_engine.Translations(m_saved.TrnNr)
                                       : nullptr;
    if (books) {
        p = passageAtPosition(*books, hit.VerseStart, qint16(hit.VerseNr));
    } else if (src) {
        // Without the translation's book table its reader names the place.
        p = ParsePassage(src->passageLabel(hit.VerseStart)).value_or(TPassageRef());
        p.Verse = qint16(hit.VerseNr);
    } else {
        p.Verse = qint16(hit.VerseNr);
    }
    if (passage)
        *passage = p;
    const QString book = p.Bka.isEmpty() ? displayBookCode(p.Bks) : p.Bka;
    return book + u' ' + QString::number(p.Chapter) + u':' + QString::number(p.Verse);
}

void TSrchResults::fillList()
{
    m_rows.clear();
    const qint32 n = std::min<qint32>(m_engine.HitCount, qint32(m_engine.Hits.size()));
    int hitsInRow = 0;
    for (qint32 i = 0; i < n; ++i) {
        const THitRecord &h = m_engine.Hits[i];
        if (m_rows.isEmpty() || m_engine.Hits[m_rows.last().firstHit].VerseStart != h.VerseStart) {
            if (hitsInRow > 1)
                m_rows.last().text += u'*' + QString::number(hitsInRow);
            m_rows.append({hitLabel(h) + u' ', i});
            hitsInRow = 0;
        }
        ++hitsInRow;
    }
    if (hitsInRow > 1)
        m_rows.last().text += u'*' + QString::number(hitsInRow);

    m_list->clear();
    const int rowHeight =
        int(std::lround(std::max(kRowHeight * m_zoom, 1.1 * kBaseFontPixels * m_zoom)));
    if (m_rows.isEmpty())
        m_list->addItem(QString());
    for (const SrchVerseRow &r : m_rows) {
        auto *item = new QListWidgetItem(r.text, m_list);
        item->setSizeHint(QSize(-1, rowHeight));
    }
}

void TSrchResults::ShowResults()
{
    m_filling = true;
    fillList();
    Q_EMIT restoreRequested();
    const qint32 n = std::min<qint32>(m_engine.HitCount, qint32(m_engine.Hits.size()));
    m_syncing = true;
    m_hitBar->setRange(0, std::max(0, n - 1));
    m_hitBar->setValue(0);
    m_syncing = false;
    m_current = n > 0 ? 0 : -1;
    if (n > 0)
        m_list->setCurrentRow(0);
    m_filling = false;
    Q_EMIT statusTextChanged(m_engine.StatusText());
    redraw();
    if (n > 0) {
        GoToCurrentHit();
    } else {
        Q_EMIT exportEnabled(false);
        updateStepButtons();
    }
}

void TSrchResults::Flash(bool on)
{
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Window, on ? QColor(Qt::white) : colour("clBgSrchResHdr"));
    m_header->setPalette(pal);
    if (on)
        m_flashTimer.start();
    else
        m_flashTimer.stop();
}

void TSrchResults::setCurrentHit(qint32 hit)
{
    const qint32 n = std::min<qint32>(m_engine.HitCount, qint32(m_engine.Hits.size()));
    if (n == 0) {
        m_current = -1;
        return;
    }
    m_hitBar->setValue(std::clamp(hit, 0, n - 1));
    m_current = m_hitBar->value();
}

bool TSrchResults::canStepBack() const
{
    return m_engine.HitCount >= 2 && m_current > 0;
}

bool TSrchResults::canStepForward() const
{
    return m_engine.HitCount >= 2 && m_current >= 0 && m_current < m_engine.HitCount - 1;
}

void TSrchResults::updateStepButtons()
{
    Q_EMIT stepButtonsChanged(canStepBack(), canStepForward());
}

void TSrchResults::GoToCurrentHit()
{
    if (m_current < 0 || m_current >= m_engine.Hits.size())
        return;
    TPassageRef p;
    hitLabel(m_engine.Hits[m_current], &p);
    Q_EMIT passageRequested(p);
    Q_EMIT exportEnabled(true);
    updateStepButtons();
}

void TSrchResults::StepHit(int delta)
{
    const qint32 target = m_current + delta;
    if (m_current < 0 || target < 0 || target >= m_engine.HitCount ||
        target >= m_engine.Hits.size())
        return;
    m_hitBar->setValue(target);
    m_current = target;
    GoToCurrentHit();
}

int TSrchResults::rowOfHit(qint32 hit) const
{
    int row = 0;
    for (int i = 0; i < m_rows.size() && m_rows[i].firstHit <= hit; ++i)
        row = i;
    return row;
}

void TSrchResults::listRowChanged(int row)
{
    if (m_filling || m_syncing || row < 0 || row >= m_rows.size())
        return;
    m_syncing = true;
    m_hitBar->setValue(m_rows[row].firstHit);
    m_syncing = false;
    m_current = m_rows[row].firstHit;
    redraw();
}

void TSrchResults::hitBarMoved(int value)
{
    if (m_syncing || m_filling)
        return;
    m_syncing = true;
    if (!m_rows.isEmpty())
        m_list->setCurrentRow(rowOfHit(value));
    m_syncing = false;
    if (m_engine.HitCount > 0)
        m_current = value;
    redraw();
}

qint32 TSrchResults::verseEnd(const THitRecord &hit) const
{
    if (!m_saved.Interlinear)
        return hit.VerseStart;
    const qint32 last = m_intLin.Gs.lastPosition();
    qint32 pos = hit.VerseStart + 1;
    while (pos <= last && m_intLin.Gs.at(pos) < 65000)
        ++pos;
    return pos - 1;
}

QStringList TSrchResults::mainTextVerse(const THitRecord &hit, QList<qint32> *hitWords) const
{
    QStringList words;
    const qint32 end = verseEnd(hit);
    for (qint32 pos = hit.VerseStart + 1; pos <= end; ++pos) {
        const quint16 code = m_intLin.Gs.at(pos);
        if (code >= 64000)
            continue;
        if (m_engine.Map.test(pos))
            hitWords->append(qint32(words.size()));
        words << sublinearDisplayText(m_intLin, 0, m_intLin.EntryText(0, code, 0));
    }
    return words;
}

int TSrchResults::drawText(QPainter &p, const QStringList &words, const QRect &body,
                           const QList<qint32> &hitWords, const QList<bool> &blankAfter)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(std::max(6, int(std::lround(15 * m_zoom))));
    p.setFont(f);
    const QFontMetrics fm(f);
    const int lh = fm.height();
    const int space = fm.horizontalAdvance(u' ');
    int x = body.left();
    int y = body.top();
    for (int i = 0; i < words.size(); ++i) {
        const int w = fm.horizontalAdvance(words[i]);
        if (x > body.left() && x + w > body.right()) {
            x = body.left();
            y += lh;
        }
        const QRect r(x, y, w, lh);
        if (hitWords.contains(i))
            p.fillRect(r, colour("clSrchTag"));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, words[i]);
        x += w + (blankAfter.value(i, true) ? space : 0);
    }
    return y + lh - body.top();
}

int TSrchResults::drawInterlinear(QPainter &p, const THitRecord &hit, const QRect &body)
{
    TTxtDrw &d = *m_txtDrw;
    const TClientFlags oldFlags = d.flags;
    const LineOptions oldOptions = d.options;
    const auto oldHit = d.searchHit;
    TDrawContext ctx;
    ctx.outputKind = OutputKind::Screen;
    ctx.canvas = &p;
    ctx.clipLeft = body.left();
    ctx.clipRight = body.right();
    ctx.zoom = m_settings ? m_settings->zoom() : 1.0;
    ctx.bank = LayoutBank::SearchResults;
    if (m_settings)
        d.options = m_settings->active.lineOptions;
    d.flags = TClientFlags{};
    d.flags.VerseNumberCell = false;
    d.flags.HeadingBreak = false;
    d.flags.nvnl = true;
    d.flags.SearchTags = true;
    d.searchHit = [this](qint32 pos) { return m_engine.Map.test(pos); };
    if (m_settings)
        d.clSrchTag = fromQColor(colour("clSrchTag"));
    d.clBgInt = fromQColor(colour("clBgSrchRes"));
    d.setContext(ctx);
    d.ComputeGeometry();
    const int lh = std::max(1, d.geometry().lineHeight);
    d.setRange(hit.VerseStart, verseEnd(hit));
    d.Restart();
    int y = body.top();
    try {
        for (int guard = 0;
             guard < kMaxLinesPerBlock && !d.layout().endOfRange() && y < body.bottom(); ++guard) {
            d.LayoutLine(body.left(), body.right(), body.width(), false, false, false, y);
            for (int i = d.layout().lineFirstCell(); i <= d.layout().lineLastCell(); ++i) {
                const TCell &c = d.layout().cell(i);
                if (c.kind == TCell::Word && c.width > 0)
                    m_words.append({QRect(c.x, c.lineTop, c.width, lh), c.position});
            }
            if (d.layout().lineLastCell() < d.layout().lineFirstCell()) {
                if (d.layout().breakState().HeadingPending) {
                    d.layout().breakState().HeadingPending = false;
                    continue;
                }
                break;
            }
            y += lh;
        }
    } catch (const LayoutRangeError &) {
        // The block ends with what was drawn.
    }
    d.flags = oldFlags;
    d.options = oldOptions;
    d.searchHit = oldHit;
    d.setContext(TDrawContext{});
    return std::max(lh, y - body.top());
}

int TSrchResults::drawBlock(QPainter &p, const THitRecord &hit, int top, int width, int height)
{
    TPassageRef passage;
    hitLabel(hit, &passage);
    int rows = 1;
    if (m_saved.Interlinear && m_txtDrw) {
        TDrawContext ctx;
        ctx.bank = LayoutBank::SearchResults;
        ctx.zoom = m_settings ? m_settings->zoom() : 1.0;
        m_txtDrw->setContext(ctx);
        m_txtDrw->ComputeGeometry();
        rows = m_txtDrw->geometry().rowCount;
    }
    const bool wide = rows >= 2 || !m_saved.Interlinear;
    const int margin = wide ? kWideMargin : kNarrowMargin;
    const int columnsWidth = m_columns > 0 ? int(std::lround(width * m_share)) : 0;
    const QRect body(margin + 4, top + 2, std::max(10, width - columnsWidth - margin - 8),
                     std::max(10, height - top - 2));

    int bodyHeight = 0;
    if (m_saved.Interlinear) {
        if (m_txtDrw) {
            bodyHeight = drawInterlinear(p, hit, body);
        } else {
            QList<qint32> hitWords;
            const QStringList words = mainTextVerse(hit, &hitWords);
            bodyHeight = drawText(p, words, body, hitWords, {});
        }
    } else {
        const SrchVerseText v =
            translationVerse ? translationVerse(m_saved.TrnNr, passage, true) : SrchVerseText();
        bodyHeight = drawText(p, v.words, body, v.hits, v.blankAfter);
    }
    int columnsHeight = 0;
    if (m_columns > 0) {
        const int colW = std::max(10, columnsWidth / m_columns);
        for (int c = 0; c < m_columns; ++c) {
            const QRect r(width - columnsWidth + c * colW + 2, top + 2, colW - 4, body.height());
            const bool mark = !m_saved.Interlinear && c + 1 == m_saved.TrnNr;
            const SrchVerseText v =
                translationVerse ? translationVerse(c + 1, passage, mark) : SrchVerseText();
            columnsHeight = std::max(columnsHeight, drawText(p, v.words, r, v.hits, v.blankAfter));
        }
    }

    QFont lf(QStringLiteral("Tahoma"));
    lf.setPixelSize(std::max(6, int(std::lround(kBaseFontPixels * m_zoom))));
    const QFontMetrics fm(lf);
    const int labelHeight = wide ? fm.height() : 3 * fm.height();
    const int blockHeight = std::max({bodyHeight, columnsHeight, labelHeight}) + 4;
    p.fillRect(QRect(0, top, margin, blockHeight), colour("clSrchResMargin"));
    p.setFont(lf);
    p.setPen(toQColor(kLabelColour));
    QString book = passage.Bka.isEmpty() ? displayBookCode(passage.Bks) : passage.Bka;
    if (wide) {
        p.drawText(QRect(2, top + 2, margin - 2, fm.height()), Qt::AlignLeft,
                   book + u' ' + QString::number(passage.Chapter) + u':' +
                       QString::number(passage.Verse));
    } else {
        if (fm.horizontalAdvance(book) > margin - 2)
            book.chop(1);
        const QStringList lines = {book, QString::number(passage.Chapter) + u':',
                                   QString::number(passage.Verse)};
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(QRect(2, top + 2 + i * fm.height(), margin - 2, fm.height()), Qt::AlignLeft,
                       lines[i]);
    }
    return blockHeight;
}

void TSrchResults::redraw()
{
    placeHeaders();
    const QSize size = m_area->size();
    if (size.isEmpty())
        return;
    if (m_bitmap.size() != size)
        m_bitmap = QImage(size, QImage::Format_RGB32);
    m_bitmap.fill(colour("clBgSrchRes"));
    m_blockEnds.fill(-1);
    m_words.clear();
    const qint32 n = std::min<qint32>(m_engine.HitCount, qint32(m_engine.Hits.size()));
    if (n == 0) {
        m_area->update();
        return;
    }
    QPainter p(&m_bitmap);
    const qint32 start = std::clamp(m_hitBar->value(), 0, n - 1);
    int y = 0;
    int block = 0;
    for (qint32 i = start; i < n && block < kMaxBlocks && y < size.height(); ++i, ++block) {
        y += drawBlock(p, m_engine.Hits[i], y, size.width(), size.height());
        m_blockEnds[size_t(block)] = y;
        p.setPen(toQColor(kSeparatorColour));
        p.drawLine(0, y, size.width(), y);
        y += 1;
    }
    p.end();
    Q_EMIT itemLabelChanged(QString::number(start + 1));
    m_area->update();
}

qint32 TSrchResults::hitAtY(int y) const
{
    if (m_engine.HitCount == 0)
        return -1;
    for (int b = 0; b < kMaxBlocks && m_blockEnds[size_t(b)] >= 0; ++b)
        if (y < m_blockEnds[size_t(b)])
            return m_hitBar->value() + b;
    return -1;
}

qint32 TSrchResults::wordAt(const QPoint &pt, QRect *rect) const
{
    for (const DrawnWord &w : m_words)
        if (w.rect.contains(pt)) {
            if (rect)
                *rect = w.rect;
            return w.position;
        }
    return -1;
}

void TSrchResults::drawAreaDoubleClicked(int y)
{
    const qint32 hit = hitAtY(y);
    if (hit < 0)
        return;
    m_current = hit;
    GoToCurrentHit();
    Q_EMIT mainWindowToFront();
}

void TSrchResults::Clear()
{
    m_rows.clear();
    m_list->clear();
    Q_EMIT minimizeRequested();
    m_allRenderings->setChecked(m_saved.AllRenderings);
    m_syncing = true;
    m_hitBar->setRange(0, 0);
    m_hitBar->setValue(0);
    m_syncing = false;
    m_current = -1;
    Q_EMIT statusTextChanged(QString());
    Q_EMIT itemLabelChanged(QString());
    Q_EMIT browseModeChanged(false);
    m_engine.Map.clearAll();
    m_engine.Hits.clear();
    m_engine.HitCount = 0;
    m_engine.VerseCount = 0;
    redraw();
    Q_EMIT exportEnabled(false);
    updateStepButtons();
}

void TSrchResults::ResetForNewText()
{
    Q_EMIT searchTagsChanged(false);
    m_engine.Hits.clear();
    m_engine.HitCount = 0;
    m_engine.VerseCount = 0;
    m_rows.clear();
    m_list->clear();
    m_list->addItem(QString());
    m_current = -1;
    if (TFrmSearchText *form = m_matchForm ? m_matchForm(false) : nullptr)
        form->clearGrids();
    redraw();
    updateStepButtons();
}

void TSrchResults::setColumns(int count, double share)
{
    m_columns = std::clamp(count, 0, int(kMaxColumns));
    if (share > 0.1 && share < 0.9)
        m_share = share;
    else if (m_columns > 0 && (m_share <= 0.1 || m_share >= 0.9))
        m_share = 0.5;
    m_add->setEnabled(m_columns < kMaxColumns);
    m_remove->setEnabled(m_columns > 0);
    redraw();
}

void TSrchResults::AddTranslation()
{
    if (m_columns >= kMaxColumns)
        return;
    const int n = m_columns + 1;
    setColumns(n, n / (n + 1.5));
}

void TSrchResults::RemoveTranslation()
{
    if (m_columns <= 0)
        return;
    const int n = m_columns - 1;
    setColumns(n, n / (n + 1.5));
}

void TSrchResults::placeHeaders()
{
    m_headerRow->setVisible(m_columns > 0);
    const int width = m_area->width();
    const int columnsWidth = m_columns > 0 ? int(std::lround(width * m_share)) : 0;
    const int colW = m_columns > 0 ? std::max(10, columnsWidth / m_columns) : 0;
    for (int i = 0; i < kMaxColumns; ++i) {
        QLabel *l = m_headers[size_t(i)];
        if (i >= m_columns) {
            l->hide();
            continue;
        }
        const SrchColumnSource s = m_sources.value(i);
        l->setText(s.isTranslation ? s.shortName : u'[' + s.shortName + u']');
        l->setToolTip(s.caption);
        l->setGeometry(m_area->x() + width - columnsWidth + i * colW, 0, colW, 16);
        l->show();
    }
}

void TSrchResults::ShowInConcordantView()
{
    if (!m_saved.Interlinear || !m_matchForm)
        return;
    TFrmSearchText *form = m_matchForm(true);
    if (!form)
        return;
    tSrchQuery *query = &form->Query;
    query->StartMode = 2;
    SyncAllRenderings(1, 2, query);
    Q_EMIT concordantViewRequested(query);
}

void TSrchResults::ToggleAllRenderings()
{
    tSrchQuery *q = m_engine.query();
    if (!q)
        return;
    q->AllRenderings = m_allRenderings->isChecked();
    for (int i = 0; i < m_engine.SearchLists.CellCount && i < kMaxWordCells; ++i)
        m_engine.SearchLists.Lists[size_t(i)].AllRenderings = q->AllRenderings || !q->Interlinear;
    storeOptions(*q);
    Flash(true);
    m_engine.VerseSearch(true);
    Q_EMIT refreshRequested();
    ShowResults();
}

void TSrchResults::SyncAllRenderings(int target, quint8 modeByte, const tSrchQuery *matchQuery,
                                     const tSrchQuery *viewQuery, const tSrchQuery *engineQuery)
{
    auto setBox = [this](bool shown, int checked) {
        m_allRenderings->setVisible(shown);
        m_allRenderings->setEnabled(shown);
        if (checked >= 0)
            m_allRenderings->setChecked(checked != 0); // clicked is not emitted
    };
    if (target == 0) {
        switch (modeByte) {
        case 3:
            setBox(true, matchQuery ? int(matchQuery->AllRenderings) : -1);
            break;
        case 4:
            setBox(false, matchQuery ? int(matchQuery->AllRenderings) : -1);
            break;
        case 5:
        case 6:
            setBox(true, -1);
            break;
        default:
            break;
        }
    } else if (target == 1) {
        switch (modeByte) {
        case 2:
            Q_EMIT concordantBoxSync(false, int(m_allRenderings->isChecked()));
            break;
        case 3:
        case 5:
            Q_EMIT concordantBoxSync(true, viewQuery ? int(viewQuery->AllRenderings) : -1);
            break;
        case 4:
            Q_EMIT concordantBoxSync(false, viewQuery ? int(viewQuery->AllRenderings) : -1);
            break;
        case 6:
            Q_EMIT concordantBoxSync(true, engineQuery ? int(engineQuery->AllRenderings) : -1);
            break;
        default:
            break;
        }
    }
}

QString TSrchResults::verseListText() const
{
    // The book table is named after its text: the main text, or the translation searched.
    QString shortName = m_saved.Interlinear ? m_intLin.MainTextName : QString();
    if (!m_saved.Interlinear) {
        const TCalcpos *books = bookTable();
        shortName = books ? books->Name() : QString();
    }
    QString title = QStringLiteral("Search Results ") + QString::number(m_engine.VerseCount) +
                    QStringLiteral(" verses") + QStringLiteral(" - ") +
                    QString::number(m_engine.HitCount) + QStringLiteral(" found") +
                    QStringLiteral(" [") + shortName + u']';
    title.truncate(255);
    QString out = title + u'\n' + u'\n';
    for (const SrchVerseRow &r : m_rows)
        out += r.text + u'\n';
    return out;
}

void TSrchResults::CopyVerseList()
{
    QGuiApplication::clipboard()->setText(verseListText());
}

void TSrchResults::Zoom(double factor)
{
    m_zoom = factor > 0 ? factor : 1.0;
    QFont f(QStringLiteral("Tahoma"));
    const int px = std::max(6, int(std::lround(kBaseFontPixels * m_zoom)));
    f.setPixelSize(px);
    m_list->setFont(f);
    m_list->setFixedWidth(int(std::lround(kListWidth * m_zoom)));
    const int rowHeight = int(std::lround(std::max(kRowHeight * m_zoom, 1.1 * px)));
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(-1, rowHeight));
    redraw();
}

void TSrchResults::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeaders();
}

void TSrchResults::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyForwarded(event->key(), event->modifiers());
    event->accept();
}

bool TSrchResults::eventFilter(QObject *watched, QEvent *event)
{
    // Navigation keys of the verse list stay with the list; the others go to the main window.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return false;
        default:
            Q_EMIT keyForwarded(k->key(), k->modifiers());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zep
