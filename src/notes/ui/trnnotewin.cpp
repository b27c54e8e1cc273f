#include "notes/ui/trnnotewin.h"

#include "app/settings.h"
#include "app/translationslots.h"
#include "display/fontsubstitutions.h"
#include "notes/notes.h"
#include "notes/notesslots.h"
#include "notes/ui/verseboxpainter.h"
#include "textdb/calcpos.h"
#include "textdb/wordgp.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace zep {

namespace {

constexpr WinColour kBlue = 0xFF0000;
constexpr WinColour kChapterHeadingColour = 0x800000; // navy, as the interlinear's headings

bool sameVerse(const TPassageRef &a, const TPassageRef &b)
{
    return displayBookCode(a.Bks).compare(displayBookCode(b.Bks), Qt::CaseInsensitive) == 0 &&
           a.Chapter == b.Chapter && a.Verse == b.Verse;
}

} // namespace

// The paint area: shows the bitmap and hands its input to the panel.
class TTrnNoteWin::PaintArea : public QWidget
{
public:
    explicit PaintArea(TTrnNoteWin &panel) : QWidget(&panel), m_panel(panel)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        m_panel.render();
        QPainter p(this);
        p.drawImage(0, 0, m_panel.m_bitmap);
    }
    bool event(QEvent *e) override { return m_panel.areaEvent(e) || QWidget::event(e); }

private:
    TTrnNoteWin &m_panel;
};

TTrnNoteWin::TTrnNoteWin(TranslationSlots &slots, TSettings &settings, QWidget *parent)
    : QWidget(parent), m_slots(slots), m_settings(settings),
      m_painter(std::make_unique<VerseBoxPainter>(settings))
{
    setObjectName(QStringLiteral("TTrnNoteWin"));
    m_columnSources.fill(0);
    m_start.Bks = QStringLiteral("MAT");
    m_start.Chapter = 1;
    m_start.Verse = 1;

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("TrnHeader"));
    m_header->setMinimumHeight(kHeaderHeight);
    m_header->setAutoFillBackground(true);
    QPalette pal = m_header->palette();
    pal.setColor(QPalette::Window, toQColor(colourOf("clBgTNHdr")));
    m_header->setPalette(pal);

    m_passageLabel = new QLabel(m_header);
    m_passageLabel->setObjectName(QStringLiteral("TrnPassageLabel"));
    QFont labelFont = screenFont(QStringLiteral("Arial"));
    labelFont.setPointSize(9);
    m_passageLabel->setFont(labelFont);
    m_passageLabel->setStyleSheet(QStringLiteral("color: %1").arg(toQColor(kBlue).name()));
    const QColor columnColour = toQColor(mixColour(0xFFFFFF, kBlue, 0.5));
    QFont columnFont = screenFont(QStringLiteral("Arial"));
    columnFont.setPixelSize(14);
    for (int i = 0; i < kMaxColumns; ++i) {
        auto *l = new QLabel(m_header);
        l->setObjectName(QStringLiteral("TrnColumnLabel%1").arg(i + 1));
        l->setProperty("tag", i + 1);
        l->setFont(columnFont);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1").arg(columnColour.name()));
        l->installEventFilter(this);
        l->hide();
        m_labels[std::size_t(i)] = l;
    }
    auto *bar = new QToolBar(m_header);
    QFont mono = screenFont(QStringLiteral("Courier New"));
    m_add = bar->addAction(QStringLiteral("+"));
    m_add->setObjectName(QStringLiteral("act_TrnAdd"));
    m_add->setToolTip(QStringLiteral("Add translation"));
    m_add->setFont(mono);
    m_remove = bar->addAction(QStringLiteral("-"));
    m_remove->setObjectName(QStringLiteral("act_TrnRemove"));
    m_remove->setToolTip(QStringLiteral("Remove translation"));
    m_remove->setFont(mono);
    connect(m_add, &QAction::triggered, this, [this] { changeColumnCount(1); });
    connect(m_remove, &QAction::triggered, this, [this] { changeColumnCount(-1); });
    auto *hl = new QHBoxLayout(m_header);
    hl->setContentsMargins(4, 0, 0, 0);
    hl->addWidget(m_passageLabel);
    hl->addStretch(1);
    hl->addWidget(bar);

    m_area = new PaintArea(*this);
    m_area->setObjectName(QStringLiteral("TrnPaintArea"));
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("TrnScrollBar"));
    m_scroll->setRange(-50, 50);
    m_scroll->setValue(0);
    m_scroll->setFixedWidth(kScrollWidth);
    // the hidden bar takes the keys while the mouse is over the panel
    m_keys = new QScrollBar(Qt::Vertical, this);
    m_keys->setObjectName(QStringLiteral("TrnKeyBar"));
    m_keys->setFixedSize(1, 1);
    m_keys->setFocusPolicy(Qt::StrongFocus);
    m_keys->installEventFilter(this);
    m_keys->lower();
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            shift ? scrollChapters(1) : scrollVerses(1);
            break;
        case QAbstractSlider::SliderSingleStepSub:
            shift ? scrollChapters(-1) : scrollVerses(-1);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            pageDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            pageUp();
            break;
        default:
            return;
        }
        // a relative control: the thumb goes back to the middle
        QMetaObject::invokeMethod(
            m_scroll, [this] { m_scroll->setValue(0); }, Qt::QueuedConnection);
    });
    connect(m_scroll, &QScrollBar::sliderReleased, this, [this] {
        const int v = m_scroll->sliderPosition();
        m_scroll->setValue(0);
        if (v != 0)
            scrollVerses(v);
    });

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_area, 1);
    body->addWidget(m_scroll);
    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_header);
    vl->addLayout(body, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("SpTBXpmenuTranslation"));
    setSources(translationSources(slots));
    updateButtons();
}

TTrnNoteWin::~TTrnNoteWin()
{
    // the paint area forwards its events here; it must not outlive this part of the panel
    delete m_area;
    m_area = nullptr;
}

WinColour TTrnNoteWin::colourOf(const char *key) const
{
    return m_painter->colour(key);
}

QList<TrnSource> TTrnNoteWin::translationSources(const TranslationSlots &slots)
{
    QList<TrnSource> out;
    const QStringList names = slots.names();
    for (int i = 0; i < names.size(); ++i)
        out.append({names[i], 'T', names[i], i + 1});
    return out;
}

QList<TrnSource> TTrnNoteWin::notesSources(const NotesSources &found)
{
    QList<TrnSource> out;
    for (const NotesSource &n : found.verseNotes) {
        const char kind = n.kind.toLatin1() == 'N' ? 'N' : 'V';
        TrnSource s{n.name, kind, QStringLiteral("Notes ") + n.name, 0, n.versesPerFile};
        out.append(s);
    }
    return out;
}

QList<TrnSource> TTrnNoteWin::allSources(const TranslationSlots &slots, const NotesSources &found)
{
    return (translationSources(slots) + notesSources(found)).mid(0, kMaxSources);
}

void TTrnNoteWin::setNotesSlots(NotesSlots *notes)
{
    m_notes = notes;
    if (m_notes && m_slots.isOpen(1))
        m_notes->setBookTable(&m_slots.TrnCalcpos(1));
    m_area->update();
}

void TTrnNoteWin::setSources(const QList<TrnSource> &sources)
{
    m_sources = sources.mid(0, kMaxSources);
    for (int &s : m_columnSources)
        if (s < 0 || s >= m_sources.size())
            s = 0;
    rebuildMenu();
    update();
}

void TTrnNoteWin::rebuildMenu()
{
    m_menu->clear();
    auto *group = new QActionGroup(m_menu);
    for (int i = 0; i < m_sources.size(); ++i) {
        QAction *a = m_menu->addAction(m_sources[i].name);
        a->setCheckable(true);
        a->setStatusTip(m_sources[i].description);
        a->setToolTip(m_sources[i].description);
        a->setData(i);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (m_menuColumn >= 1)
                setColumnSource(m_menuColumn, i);
        });
    }
    m_menu->addSeparator();
    m_addNote = m_menu->addAction(QStringLiteral("Add note to this verse"));
    m_addNote->setObjectName(QStringLiteral("act_AddVerseNote"));
    connect(m_addNote, &QAction::triggered, this, [this] {
        const TCellVs &vs = shownVerses(m_menuColumn);
        if (m_menuColumn >= 1 && m_menuVerse >= 0 && m_menuVerse < vs.size())
            Q_EMIT noteRequested(m_menuColumn, vs[m_menuVerse].passage);
    });
}

void TTrnNoteWin::popUpSourceMenu(int column, QPoint globalPos, int verse)
{
    m_menuColumn = column;
    m_menuVerse = verse;
    if (m_addNote)
        m_addNote->setVisible(verse >= 0);
    const int current = columnSource(column);
    for (QAction *a : m_menu->actions()) {
        a->setEnabled(true);
        if (a->isCheckable())
            a->setChecked(a->data().toInt() == current);
    }
    m_menu->popup(globalPos);
}

void TTrnNoteWin::setColumnCount(int count)
{
    const int c = qBound(1, count, kMaxColumns);
    if (c == m_columnCount)
        return;
    m_columnCount = c;
    updateButtons();
    m_area->update();
    Q_EMIT columnCountChanged(c);
}

void TTrnNoteWin::updateButtons()
{
    m_add->setEnabled(m_columnCount < kMaxColumns);
    m_remove->setEnabled(m_columnCount > 1);
}

void TTrnNoteWin::changeColumnCount(int delta)
{
    const int before = m_columnCount;
    const int oldWidth = width();
    const int perColumn = m_columnWidth + kGapBefore + kGapAfter;
    setColumnCount(before + delta);
    if (m_columnCount == before)
        return;
    // each column keeps its width: the dock grows or shrinks with the count
    auto *dock = qobject_cast<QDockWidget *>(parentWidget());
    auto *main = dock ? qobject_cast<QMainWindow *>(dock->parentWidget()) : nullptr;
    if (!main)
        return;
    main->setUpdatesEnabled(false);
    const int wanted = oldWidth + (m_columnCount - before) * perColumn;
    const int limit = main->width() - 50;
    main->resizeDocks({dock}, {qBound(50, wanted, qMax(50, limit))}, Qt::Horizontal);
    main->setUpdatesEnabled(true);
}

int TTrnNoteWin::columnSource(int column) const
{
    if (column < 1 || column > kMaxColumns)
        return 0;
    const int s = m_columnSources[std::size_t(column - 1)];
    return s >= 0 && s < m_sources.size() ? s : 0;
}

void TTrnNoteWin::setColumnSource(int column, int source)
{
    if (column < 1 || column > kMaxColumns)
        return;
    m_columnSources[std::size_t(column - 1)] =
        source >= 0 && source < m_sources.size() ? source : 0;
    m_area->update();
}

void TTrnNoteWin::showPassage(const TPassageRef &start)
{
    m_start = start;
    m_area->update();
}

void TTrnNoteWin::setCurrentPassage(const TPassageRef &current)
{
    m_current = current;
    m_area->update();
}

void TTrnNoteWin::setHighlightColumn(int column)
{
    m_highlightColumn = qBound(1, column, kMaxColumns);
    m_area->update();
}

QLabel *TTrnNoteWin::columnLabel(int column) const
{
    return column >= 1 && column <= kMaxColumns ? m_labels[std::size_t(column - 1)] : nullptr;
}

QRect TTrnNoteWin::columnBox(int column) const
{
    if (column < 1 || column > kMaxColumns)
        return {};
    return m_readers[std::size_t(column - 1)].box;
}

const TCellVs &TTrnNoteWin::shownVerses(int column) const
{
    static const TCellVs none;
    if (column < 1 || column > m_columnCount)
        return none;
    return m_readers[std::size_t(column - 1)].shownVerses();
}

void TTrnNoteWin::configureReaders()
{
    for (int i = 0; i < kMaxColumns; ++i) {
        TtrnNote &r = m_readers[std::size_t(i)];
        if (m_sources.isEmpty()) {
            r.setTranslation(0, QString(), nullptr, nullptr);
            continue;
        }
        const TrnSource &s = m_sources[columnSource(i + 1)];
        if (s.kind == 'T' && m_slots.isOpen(s.slot))
            r.setTranslation(s.slot, s.name, &m_slots.TrnWordGP(s.slot),
                             &m_slots.TrnCalcpos(s.slot));
        else if (s.kind == 'T')
            r.setTranslation(s.slot, s.name, nullptr, nullptr);
        else
            r.setNotes(s.kind, i + 1, s.name, m_notes, s.versesPerFile);
    }
}

void TTrnNoteWin::updateLabels()
{
    for (int i = 0; i < kMaxColumns; ++i) {
        QLabel *l = m_labels[std::size_t(i)];
        const TtrnNote &r = m_readers[std::size_t(i)];
        if (i >= m_columnCount || r.box.isNull() || m_sources.isEmpty()) {
            l->hide();
            continue;
        }
        const TrnSource &s = m_sources[columnSource(i + 1)];
        l->setText(s.kind == 'T' ? QStringLiteral("  ") + s.name
                                 : QStringLiteral("  [") + s.name + QStringLiteral("]"));
        l->setToolTip(s.description);
        l->adjustSize();
        const int centre = m_area->x() + (r.box.left() + r.box.right()) / 2;
        l->move(centre - l->width() / 2, (m_header->height() - l->height()) / 2);
        l->show();
        l->raise();
    }
}

int TTrnNoteWin::placeColumns(QSize size)
{
    const PaneFont &pf = m_settings.active.tranFonts[0];
    const int paintWidth = size.width();
    const int count = m_columnCount;
    m_columnWidth = qMax(
        1, (paintWidth - kLeftMargin - kRightMargin - count * (kGapBefore + kGapAfter)) / count);
    configureReaders();
    int shown = 0;
    for (int i = 0; i < kMaxColumns; ++i) {
        TtrnNote &r = m_readers[std::size_t(i)];
        r.box = QRect();
        r.shownVerses().clear();
        if (i >= count)
            continue;
        const int right =
            kLeftMargin + (i + 1) * (kGapBefore + kGapAfter + m_columnWidth) - kGapAfter;
        const int left = right - m_columnWidth;
        if (left >= paintWidth)
            continue;
        r.box =
            QRect(QPoint(left, 0), QPoint(qMin(right, paintWidth - kRightMargin), size.height()));
        r.textStartY = 2;
        r.fontSize = pf.height;
        shown = i + 1;
    }
    return shown;
}

// The first column of a translation reads for every later column of the same slot.
std::array<int, TTrnNoteWin::kMaxColumns> TTrnNoteWin::columnReaders(int shown) const
{
    std::array<int, kMaxColumns> reader{};
    for (int i = 0; i < shown; ++i) {
        reader[std::size_t(i)] = i;
        const TtrnNote &r = m_readers[std::size_t(i)];
        if (r.kind() != 'T' || r.translationSlot() < 1)
            continue;
        for (int j = 0; j < i; ++j)
            if (m_readers[std::size_t(j)].kind() == 'T' &&
                m_readers[std::size_t(j)].translationSlot() == r.translationSlot()) {
                reader[std::size_t(i)] = j;
                break;
            }
    }
    return reader;
}

void TTrnNoteWin::render()
{
    const QSize size = m_area->size().expandedTo(QSize(1, 1));
    if (m_bitmap.size() != size)
        m_bitmap = QImage(size, QImage::Format_RGB32);
    const WinColour bg = colourOf("clBgTN");
    m_bitmap.fill(toQColor(bg));
    QPainter p(&m_bitmap);

    m_painter->begin(p);
    m_lineHeight = m_painter->lineHeight();

    const int paintWidth = size.width();
    const int shown = placeColumns(size);
    const std::array<int, kMaxColumns> reader = columnReaders(shown);
    m_storeReads = 0;
    for (int i = 0; i < shown; ++i) {
        TtrnNote &r = m_readers[std::size_t(i)];
        if (reader[std::size_t(i)] == i)
            r.startAtPassage(m_start); // a book the source lacks leaves the column empty
    }

    // notes have no verse stream of their own: each row's notes are those of the verse the
    // first translation column shows, or of translation slot 1's next verse when no column
    // shows a translation
    bool anyTranslation = false, anyNotes = false;
    for (int i = 0; i < shown; ++i)
        (m_readers[std::size_t(i)].kind() == 'T' ? anyTranslation : anyNotes) = true;
    const bool useLead = anyNotes && !anyTranslation && m_slots.isOpen(1);
    if (useLead) {
        m_lead.setTranslation(1, QString(), &m_slots.TrnWordGP(1), &m_slots.TrnCalcpos(1));
        m_lead.startAtPassage(m_start);
    }

    int rowTop = 2;
    int emptyRows = 0;
    bool firstRow = true;
    TPassageRef previousLead;
    std::array<TCellVsItem, kMaxColumns> row;
    std::array<bool, kMaxColumns> have{};
    while (rowTop < size.height()) {
        bool haveLead = false;
        TPassageRef lead;
        for (int i = 0; i < shown; ++i) {
            have[std::size_t(i)] = false;
            if (m_readers[std::size_t(i)].kind() != 'T')
                continue;
            const int from = reader[std::size_t(i)];
            if (from == i) {
                have[std::size_t(i)] = m_readers[std::size_t(i)].readNext(row[std::size_t(i)]);
                if (have[std::size_t(i)])
                    ++m_storeReads;
            } else {
                have[std::size_t(i)] = have[std::size_t(from)];
                row[std::size_t(i)] = row[std::size_t(from)];
            }
            if (have[std::size_t(i)] && !haveLead) {
                haveLead = true;
                lead = row[std::size_t(i)].passage;
            }
        }
        if (useLead) {
            TCellVsItem next;
            haveLead = m_lead.readNext(next);
            lead = next.passage;
        }
        if (!haveLead)
            break;
        bool any = anyTranslation;
        for (int i = 0; i < shown; ++i) {
            TtrnNote &r = m_readers[std::size_t(i)];
            if (r.kind() == 'T')
                continue;
            have[std::size_t(i)] = r.readNoteAt(lead, row[std::size_t(i)]);
            if (have[std::size_t(i)])
                ++m_storeReads;
            any = any || have[std::size_t(i)];
        }
        if (!any) {
            // verses without notes take no room in a panel of notes only; the walk is
            // bounded so that a sparse database does not read the whole text on each paint
            if (++emptyRows > kMaxEmptyNoteRows)
                break;
            continue;
        }
        emptyRows = 0;
        const bool chapterStart =
            firstRow ? lead.Verse <= 1
                     : (lead.Chapter != previousLead.Chapter ||
                        lead.Bks.compare(previousLead.Bks, Qt::CaseInsensitive) != 0);
        firstRow = false;
        previousLead = lead;
        if (chapterStart)
            rowTop = drawChapterHeading(p, lead, rowTop, paintWidth);
        int rowBottom = rowTop + m_lineHeight;
        for (int i = 0; i < shown; ++i) {
            if (!have[std::size_t(i)])
                continue;
            TtrnNote &r = m_readers[std::size_t(i)];
            TCellVsItem item = row[std::size_t(i)];
            const QRect rect(r.box.left(), rowTop, r.box.width(), 1 << 24);
            const bool highlight = i + 1 == m_highlightColumn && sameVerse(item.passage, m_current);
            WinColour back = bg;
            if (highlight) {
                back = colourOf("clVsSelect");
                const int bottom = m_painter->measure(item, rect);
                p.fillRect(QRect(r.box.left(), rowTop, r.box.width(), bottom - rowTop),
                           toQColor(back));
            }
            item.bottom = m_painter->draw(item, rect, back);
            item.top = rowTop;
            item.text = QRect(r.box.left(), rowTop, r.box.width(), item.bottom - rowTop);
            r.shownVerses().append(item);
            r.boxFull = item.bottom >= size.height();
            rowBottom = qMax(rowBottom, item.bottom);
        }
        rowTop = rowBottom + m_lineHeight / 4;
    }
    m_painter->end();
    p.end();

    m_passageLabel->setText(bookName(m_start.Bks) + ' ' + QString::number(m_start.Chapter));
    updateLabels();
}

QString TTrnNoteWin::bookName(const QString &code) const
{
    if (m_slots.count() == 0 || m_slots.TrnCalcpos(1).bookCount() == 0)
        return code;
    TCalcpos &b = m_slots.TrnCalcpos(1);
    b.setBks(code);
    return b.found() ? b.Bkn() : code;
}

int TTrnNoteWin::drawChapterHeading(QPainter &p, const TPassageRef &at, int top, int width)
{
    // A chapter starts: its name across all columns, so that the text does not run from one
    // chapter into the next unmarked.
    QFont f = screenFont(QStringLiteral("Times New Roman"));
    f.setPixelSize(qMax(8, m_lineHeight + m_lineHeight / 4));
    f.setBold(true);
    const int height = QFontMetrics(f).height() + m_lineHeight / 2;
    p.save();
    p.setFont(f);
    p.setPen(toQColor(kChapterHeadingColour));
    p.drawText(QRect(0, top, width, height), Qt::AlignCenter,
               bookName(at.Bks) + QLatin1Char(' ') + QString::number(at.Chapter));
    p.restore();
    return top + height;
}

QPair<int, int> TTrnNoteWin::hitTest(QPoint pt) const
{
    for (int c = 1; c <= m_columnCount; ++c) {
        const TtrnNote &r = m_readers[std::size_t(c - 1)];
        if (r.box.isNull() || pt.x() < r.box.left() - kGapBefore || pt.x() > r.box.right())
            continue;
        const TCellVs &vs = r.shownVerses();
        for (int v = 0; v < vs.size(); ++v) {
            const int half = m_lineHeight / 8 + 1;
            if (pt.y() >= vs[v].top - half && pt.y() < vs[v].bottom + half)
                return {c, v};
        }
        return {c, -1};
    }
    return {-1, -1};
}

bool TTrnNoteWin::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *l = qobject_cast<QLabel *>(watched); l && event->type() == QEvent::MouseButtonPress) {
        popUpSourceMenu(l->property("tag").toInt(),
                        static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    if (watched == m_keys && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        switch (k->key()) {
        case Qt::Key_Down:
            shift ? scrollChapters(1) : scrollVerses(1);
            return true;
        case Qt::Key_Up:
            shift ? scrollChapters(-1) : scrollVerses(-1);
            return true;
        case Qt::Key_PageDown:
            pageDown();
            return true;
        case Qt::Key_PageUp:
            pageUp();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TTrnNoteWin::areaEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_keys->setFocus();
        return false;
    case QEvent::MouseMove: {
        const auto hit = hitTest(static_cast<QMouseEvent *>(event)->position().toPoint());
        m_area->setCursor(hit.second >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // the hovered verse's reference as context help
        QString help;
        if (hit.second >= 0 && !m_sources.isEmpty()) {
            const TPassageRef p = shownVerses(hit.first)[hit.second].passage;
            const TrnSource &s = m_sources[columnSource(hit.first)];
            QString name = p.Bks;
            if (s.kind == 'T' && m_slots.isOpen(s.slot)) {
                TCalcpos &books = m_slots.TrnCalcpos(s.slot);
                books.setBks(p.Bks);
                if (books.found())
                    name = books.book(books.Bnr()).Name;
            }
            help = s.name + QStringLiteral(": ") +
                   TtrnNote::verseReferenceText(name, p.Chapter, p.Verse);
        }
        m_area->setToolTip(help);
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        const auto hit = hitTest(m->position().toPoint());
        if (m->button() == Qt::RightButton && hit.first >= 1) {
            popUpSourceMenu(hit.first, m->globalPosition().toPoint(), hit.second);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() != Qt::LeftButton)
            return false;
        const auto hit = hitTest(m->position().toPoint());
        if (hit.second < 0)
            return false;
        const TPassageRef p = shownVerses(hit.first)[hit.second].passage;
        m_current = p;
        m_area->update();
        Q_EMIT passageClicked(p);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *m = static_cast<QMouseEvent *>(event);
        const auto hit = hitTest(m->position().toPoint());
        if (hit.second >= 0)
            Q_EMIT editRequested(hit.first, shownVerses(hit.first)[hit.second].passage,
                                 m->position().toPoint());
        return hit.second >= 0;
    }
    default:
        return false;
    }
}

TWordGP *TTrnNoteWin::leadStore(int *slot)
{
    // verses are counted along translation slot 1, or the first column's when 1 is closed
    int s = 1;
    if (!m_slots.isOpen(s) && !m_sources.isEmpty())
        s = m_sources[columnSource(1)].slot;
    if (!m_slots.isOpen(s))
        return nullptr;
    *slot = s;
    return &m_slots.TrnWordGP(s);
}

TPassageRef TTrnNoteWin::passageAtPosition(TCalcpos &books, qint32 position, int verse, char suffix)
{
    books.setPosition(position);
    return books.currentPassage(qint16(verse), suffix);
}

void TTrnNoteWin::scrollVerses(int n)
{
    int slot = 0;
    TWordGP *gp = leadStore(&slot);
    if (!gp || n == 0 || !gp->GoToPassage(m_start))
        return;
    const TWordGP::MoveResult r = gp->MoveVerses(gp->Position(), n, true);
    const TPassageRef p =
        passageAtPosition(m_slots.TrnCalcpos(slot), r.position, r.verse, r.suffix);
    if (p.Verse < 1 || sameVerse(p, m_start))
        return;
    m_start = p;
    m_area->update();
    Q_EMIT startPassageChanged(p);
}

void TTrnNoteWin::scrollChapters(int n)
{
    int slot = 0;
    if (!leadStore(&slot))
        return;
    TCalcpos &books = m_slots.TrnCalcpos(slot);
    books.setBks(m_start.Bks);
    if (!books.found())
        return;
    books.setChapter(m_start.Chapter);
    if (books.BkCr() < 0)
        return;
    const int index = qBound(0, books.BkCr() + n, books.lastRecordIndex());
    books.setBkCr(index);
    const TPassageRef p = books.currentPassage(1);
    if (sameVerse(p, m_start))
        return;
    m_start = p;
    m_area->update();
    Q_EMIT startPassageChanged(p);
}

void TTrnNoteWin::pageUp()
{
    scrollVerses(-3);
}

void TTrnNoteWin::pageDown()
{
    const TCellVs &first = shownVerses(1);
    if (first.isEmpty())
        return;
    const TPassageRef p = first.last().passage;
    if (sameVerse(p, m_start))
        return;
    m_start = p;
    m_area->update();
    Q_EMIT startPassageChanged(p);
}

QString keptSourceText(const TrnSource &source)
{
    return QLatin1Char(source.kind) + source.name;
}

int keptSourceIndex(const QList<TrnSource> &sources, const QString &kept)
{
    if (kept.size() >= 2) {
        const char kind = kept.at(0).toLatin1();
        const QString name = kept.mid(1);
        for (int i = 0; i < sources.size(); ++i)
            if (sources[i].kind == kind && sources[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
    }
    // Settings written before the kind letter was kept name the source alone.
    int found = -1;
    for (int i = 0; i < sources.size(); ++i)
        if (sources[i].name.compare(kept, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

void TTrnNoteWin::loadState(const TSettings &settings)
{
    m_start = settings.active.passages[1];
    if (m_start.Bks.isEmpty())
        m_start.Bks = QStringLiteral("MAT");
    for (int c = 1; c <= kMaxColumns; ++c)
        m_columnSources[std::size_t(c - 1)] =
            qMax(0, keptSourceIndex(m_sources, settings.dbNames[0][std::size_t(c - 1)]));
    m_area->update();
}

void TTrnNoteWin::saveState(TSettings &settings) const
{
    settings.active.passages[1] = m_start;
    settings.edited.passages[1] = m_start;
    for (int c = 1; c <= kMaxColumns; ++c)
        if (!m_sources.isEmpty())
            settings.dbNames[0][std::size_t(c - 1)] = keptSourceText(m_sources[columnSource(c)]);
}

} // namespace zep
