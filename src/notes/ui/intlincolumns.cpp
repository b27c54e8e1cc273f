#include "notes/ui/intlincolumns.h"

#include "app/settings.h"
#include "app/translationslots.h"
#include "display/txtdrw.h"
#include "display/ui/intlinwin.h"
#include "notes/notesslots.h"
#include "notes/ui/verseboxpainter.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace zep {

TIntLinColumns::TIntLinColumns(TranslationSlots &slots, TSettings &settings)
    : m_slots(slots), m_settings(settings), m_painter(std::make_unique<VerseBoxPainter>(settings))
{
    m_columnSources.fill(0);
    setSources(TTrnNoteWin::translationSources(slots));
}

TIntLinColumns::~TIntLinColumns() = default;

void TIntLinColumns::setSources(const QList<TrnSource> &sources)
{
    m_sources = sources.mid(0, TTrnNoteWin::kMaxSources);
}

int TIntLinColumns::columnSource(int column) const
{
    if (column < 1 || column > kMaxColumns)
        return 0;
    const int s = m_columnSources[std::size_t(column - 1)];
    return s >= 0 && s < m_sources.size() ? s : 0;
}

void TIntLinColumns::setColumnSource(int column, int source)
{
    if (column >= 1 && column <= kMaxColumns)
        m_columnSources[std::size_t(column - 1)] = source;
}

QStringList TIntLinColumns::columnNames() const
{
    QStringList out;
    for (int c = 1; c <= kMaxColumns && !m_sources.isEmpty(); ++c) {
        const TrnSource &s = m_sources[columnSource(c)];
        out.append(s.kind == 'T' ? s.name : QStringLiteral("[") + s.name + QStringLiteral("]"));
    }
    return out;
}

namespace {
constexpr int kPane = 1; // "DBname2"
}

void TIntLinColumns::loadState(const TSettings &settings)
{
    for (int c = 1; c <= kMaxColumns; ++c) {
        const int i = keptSourceIndex(m_sources, settings.dbNames[kPane][std::size_t(c - 1)]);
        if (i >= 0)
            setColumnSource(c, i);
    }
}

void TIntLinColumns::saveState(TSettings &settings) const
{
    if (m_sources.isEmpty())
        return;
    for (int c = 1; c <= kMaxColumns; ++c) {
        settings.dbNames[kPane][std::size_t(c - 1)] = keptSourceText(m_sources[columnSource(c)]);
    }
}

void TIntLinColumns::useNotes(MessageSink &messages, const QString &programDir,
                              const QString &notesDir)
{
    m_notes = std::make_unique<NotesSlots>(messages, programDir, notesDir);
    if (m_slots.isOpen(1))
        m_notes->setBookTable(&m_slots.TrnCalcpos(1));
}

void TIntLinColumns::closeNotes()
{
    if (m_notes)
        m_notes->closeAll();
}

int TIntLinColumns::verseAt(int column, int y) const
{
    const TCellVs &vs = shownVerses(column);
    for (int i = 0; i < vs.size(); ++i)
        if (y >= vs[i].top && y < vs[i].bottom)
            return i;
    return -1;
}

void TIntLinColumns::attach(TIntLinWin &window)
{
    TIntLinWin *w = &window;
    m_window = w;
    window.resetColumns = [this] { reset(); };
    window.placeColumnBoxes = [this, w](QPainter &p, int lineTop, int, const TLayoutCache &layout) {
        QList<TPassageRef> passages;
        // The verse cells of the line name their entries of the verse list; the line's own
        // list holds verse numbers only.
        for (int i = layout.lineFirstCell(); i <= layout.lineLastCell(); ++i) {
            const TCell &c = layout.cell(i);
            if (c.kind != TCell::Verse || c.lineNumber < 0 || c.lineNumber >= layout.verseCount())
                continue;
            const TvsInfo &v = layout.verse(c.lineNumber);
            if (passageAt)
                passages.append(passageAt(v.position));
            else if (const auto ref = PassageFromLabels(v.labels))
                passages.append(*ref);
        }
        QList<QRect> boxes;
        for (int c = 0; c < w->columnCount(); ++c)
            boxes.append(w->columnRect(c));
        placeVerses(p, passages, lineTop, boxes, w->boxLimit());
    };
    window.fillTopBoxes = [this, w](QPainter &p, const QList<QRect> &boxes) {
        drawTopBoxes(p, w->passage(), boxes);
    };
}

void TIntLinColumns::reset()
{
    m_nextTop.fill(0);
    m_storeReads = 0;
    for (TCellVs &vs : m_shown)
        vs.clear();
}

void TIntLinColumns::placeVerses(QPainter &painter, const QList<TPassageRef> &passages, int lineTop,
                                 const QList<QRect> &boxes, int limit)
{
    if (passages.isEmpty() || boxes.isEmpty() || m_sources.isEmpty())
        return;
    m_painter->begin(painter);
    const int lineHeight = m_painter->lineHeight();
    const WinColour bg = m_painter->colour("clBgTN");
    const int count = int(qMin<qsizetype>(boxes.size(), kMaxColumns));
    for (const TPassageRef &passage : passages) {
        // one read per translation slot and verse, shared by its columns
        QList<QPair<int, TCellVsItem>> readBySlot;
        for (int c = 0; c < count; ++c) {
            const QRect box = boxes[c];
            const TrnSource &s = m_sources[columnSource(c + 1)];
            if (box.isEmpty())
                continue;
            if (s.kind != 'T') {
                placeNote(c, s, passage, box, lineTop, limit, lineHeight, bg);
                continue;
            }
            if (!m_slots.isOpen(s.slot))
                continue;
            TCellVsItem item;
            bool have = false;
            for (const auto &done : readBySlot)
                if (done.first == s.slot) {
                    item = done.second;
                    have = true;
                }
            if (!have) {
                m_reader.setTranslation(s.slot, s.name, &m_slots.TrnWordGP(s.slot),
                                        &m_slots.TrnCalcpos(s.slot));
                m_reader.startAtPassage(passage);
                have = m_reader.readNext(item) && item.passage.Chapter == passage.Chapter &&
                       item.verse == passage.Verse;
                if (have)
                    ++m_storeReads;
                else
                    item = TCellVsItem{};
                readBySlot.append({s.slot, item});
            }
            if (item.content.isEmpty())
                continue;
            const int top = qMax(lineTop, m_nextTop[std::size_t(c)]);
            if (top >= limit)
                continue;
            item.bottom = m_painter->draw(
                item, QRect(box.left(), top, box.width(), limit - top), bg,
                linkMarks ? linkMarks(c + 1, item) : QList<VerseBoxPainter::Mark>());
            item.top = top;
            item.text = QRect(box.left(), top, box.width(), item.bottom - top);
            m_shown[std::size_t(c)].append(item);
            m_nextTop[std::size_t(c)] = item.bottom + lineHeight / 4;
        }
    }
    m_painter->end();
}

void TIntLinColumns::placeNote(int c, const TrnSource &s, const TPassageRef &passage,
                               const QRect &box, int lineTop, int limit, int lineHeight,
                               WinColour bg, bool emptyPlaces)
{
    if (!m_notes || !m_notes->setSource(c + 1, s.kind, s.name, s.versesPerFile))
        return;
    const int top = qMax(lineTop, m_nextTop[std::size_t(c)]);
    if (top >= limit)
        return;
    TCellVsItem item;
    if (!m_notes->readVerse(c + 1, passage, item)) {
        // A verse without a note of one's own still has its place: a double click there
        // writes the first note.
        if (s.kind != 'N' || !emptyPlaces)
            return;
        item.passage = passage;
        item.verse = passage.Verse;
        item.top = top;
        item.bottom = top + lineHeight;
        item.text = QRect(box.left(), top, box.width(), lineHeight);
        m_shown[std::size_t(c)].append(item);
        m_nextTop[std::size_t(c)] = item.bottom;
        return;
    }
    ++m_storeReads;
    item.bottom = m_painter->draw(item, QRect(box.left(), top, box.width(), limit - top), bg);
    item.top = top;
    item.text = QRect(box.left(), top, box.width(), item.bottom - top);
    m_shown[std::size_t(c)].append(item);
    m_nextTop[std::size_t(c)] = item.bottom + lineHeight / 4;
}

void TIntLinColumns::drawTopBoxes(QPainter &painter, const TPassageRef &first,
                                  const QList<QRect> &boxes)
{
    reset();
    if (boxes.isEmpty() || m_sources.isEmpty())
        return;
    m_painter->begin(painter);
    const int lineHeight = m_painter->lineHeight();
    const WinColour bg = m_painter->colour("clBgTN");
    const int count = int(qMin<qsizetype>(boxes.size(), kMaxColumns));
    for (int c = 0; c < count; ++c) {
        const QRect box = boxes[c];
        const TrnSource &s = m_sources[columnSource(c + 1)];
        if (box.isEmpty() || s.kind != 'T' || !m_slots.isOpen(s.slot))
            continue;
        // a column showing the same translation as an earlier one shows the same verses
        int same = -1;
        for (int e = 0; e < c && same < 0; ++e)
            if (m_sources[columnSource(e + 1)].kind == 'T' &&
                m_sources[columnSource(e + 1)].slot == s.slot)
                same = e;
        QList<TCellVsItem> items;
        if (same >= 0) {
            items = m_shown[std::size_t(same)];
        } else {
            m_reader.setTranslation(s.slot, s.name, &m_slots.TrnWordGP(s.slot),
                                    &m_slots.TrnCalcpos(s.slot));
            m_reader.startAtPassage(first);
            TCellVsItem item;
            int top = box.top();
            // at most one read per line the box can hold
            for (int guard = 0; top < box.bottom() && guard <= box.height() / lineHeight &&
                                m_reader.readNext(item);
                 ++guard) {
                ++m_storeReads;
                item.top = top;
                items.append(item);
                top += lineHeight; // refined when drawn
            }
        }
        int top = box.top();
        for (TCellVsItem item : items) {
            if (top >= box.bottom())
                break;
            item.top = top;
            item.bottom = m_painter->draw(
                item, QRect(box.left(), top, box.width(), box.bottom() - top), bg,
                linkMarks ? linkMarks(c + 1, item) : QList<VerseBoxPainter::Mark>());
            item.text = QRect(box.left(), top, box.width(), item.bottom - top);
            m_shown[std::size_t(c)].append(item);
            top = item.bottom;
        }
    }
    drawTopNotes(first, boxes, lineHeight, bg);
    m_painter->end();
}

void TIntLinColumns::drawTopNotes(const TPassageRef &first, const QList<QRect> &boxes,
                                  int lineHeight, WinColour bg)
{
    const int count = int(qMin<qsizetype>(boxes.size(), kMaxColumns));
    int tallest = 0;
    for (int c = 0; c < count; ++c)
        if (m_sources[columnSource(c + 1)].kind != 'T')
            tallest = qMax(tallest, boxes[c].height());
    if (tallest <= 0)
        return;
    // Notes follow the verses of the first translation column; without one, the verses of
    // translation slot 1 from `first`.
    QList<TPassageRef> verses;
    for (int c = 0; c < count && verses.isEmpty(); ++c)
        if (m_sources[columnSource(c + 1)].kind == 'T')
            for (const TCellVsItem &item : m_shown[std::size_t(c)])
                verses.append(item.passage);
    if (verses.isEmpty() && m_slots.isOpen(1)) {
        m_reader.setTranslation(1, QString(), &m_slots.TrnWordGP(1), &m_slots.TrnCalcpos(1));
        m_reader.startAtPassage(first);
        TCellVsItem item;
        // a note takes one line at least
        for (int guard = 0; guard <= tallest / qMax(1, lineHeight) && m_reader.readNext(item);
             ++guard)
            verses.append(item.passage);
    }
    for (int c = 0; c < count; ++c) {
        const QRect box = boxes[c];
        const TrnSource &s = m_sources[columnSource(c + 1)];
        if (box.isEmpty() || s.kind == 'T')
            continue;
        for (const TPassageRef &passage : verses) {
            if (qMax(box.top(), m_nextTop[std::size_t(c)]) >= box.bottom())
                break;
            placeNote(c, s, passage, box, box.top(), box.bottom(), lineHeight, bg, false);
        }
    }
}

const TCellVs &TIntLinColumns::shownVerses(int column) const
{
    static const TCellVs none;
    if (column < 1 || column > kMaxColumns)
        return none;
    if (m_window)
        m_window->ensureRendered();
    return m_shown[std::size_t(column - 1)];
}

} // namespace zep
