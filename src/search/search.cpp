#include "search/search.h"

#include "core/messages.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/passageref.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

namespace zep {

namespace {

constexpr int kMaxRing = 255; // ordinals are bytes; 255 means no rendering
constexpr int kMaxPending = 51;

bool equalIgnoringAsciiCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The places of the first cell's codes and of the verse markers, gathered a block at a time
// without a branch per code, then read in order; only the given ranges of places are read.
class CandidateScan
{
public:
    using Ranges = std::vector<std::pair<qint32, qint32>>; // first and last place, in order

    CandidateScan(const quint16 *codes, qint32 start, qint32 end,
                  const std::vector<std::uint64_t> &wanted)
        : CandidateScan(codes, Ranges{{start, end}}, end, wanted)
    {
    }
    CandidateScan(const quint16 *codes, Ranges ranges, qint32 end,
                  const std::vector<std::uint64_t> &wanted)
        : m_codes(codes), m_end(end), m_ranges(std::move(ranges)), m_bits(65536 / 64, 0)
    {
        if (!m_ranges.empty())
            m_next = m_ranges.front().first;
        std::copy_n(wanted.begin(), qMin(wanted.size(), m_bits.size()), m_bits.begin());
        for (std::size_t w = kVerseMarkerBase / 64; w < m_bits.size(); ++w)
            m_bits[w] = ~std::uint64_t(0);
        for (unsigned c = (kVerseMarkerBase / 64) * 64; c < kVerseMarkerBase; ++c)
            m_bits[c >> 6] &= ~(std::uint64_t(1) << (c & 63));
    }

    // The first place from the last one returned on that holds a wanted code, past the end
    // when there is none; the verse markers on the way are noted, and the verse-information
    // code after each is never a word.
    qint32 next(qint32 &verseStart, quint16 &verseNr)
    {
        for (;;) {
            while (m_at < m_count) {
                const qint32 p = m_buf[std::size_t(m_at++)];
                if (p == m_skip)
                    continue;
                const quint16 c = m_codes[p];
                if (c >= kVerseMarkerBase) {
                    verseStart = p;
                    verseNr = quint16(c - kVerseMarkerBase);
                    m_skip = p + 1;
                    continue;
                }
                return p;
            }
            if (!fill())
                return m_end + 1;
        }
    }

private:
    static constexpr qint32 kBlock = 4096;

    bool fill()
    {
        while (m_range < m_ranges.size() && m_next > m_ranges[m_range].second) {
            if (++m_range < m_ranges.size())
                m_next = qMax(m_next, m_ranges[m_range].first);
        }
        if (m_range >= m_ranges.size())
            return false;
        const qint32 stop = qMin(m_ranges[m_range].second, m_next + kBlock - 1);
        const std::uint64_t *bits = m_bits.data();
        qint32 n = 0;
        for (qint32 p = m_next; p <= stop; ++p) {
            const quint16 c = m_codes[p];
            m_buf[std::size_t(n)] = p;
            n += qint32((bits[c >> 6] >> (c & 63)) & 1);
        }
        m_count = n;
        m_at = 0;
        m_next = stop + 1;
        return true;
    }

    const quint16 *m_codes;
    qint32 m_end;
    Ranges m_ranges;
    std::size_t m_range = 0;
    qint32 m_next = 0;
    qint32 m_skip = -1;
    qint32 m_at = 0;
    qint32 m_count = 0;
    std::vector<std::uint64_t> m_bits; // wanted codes and verse markers
    std::array<qint32, kBlock> m_buf{};
};

// Whether a text's index gives what a scan of `stream` from `start` to `end` would: it was made
// from these codes, the range lies in them and does not start after a marker.
bool indexAnswers(const QList<quint16> &stream, qint32 start, qint32 end, const VerseIndex &index)
{
    return index.answersFor(stream) && start >= 0 && end < index.size() &&
           (start == 0 || stream[start - 1] < kVerseMarkerBase);
}

} // namespace

// --- Result lists ---

TSrchList::TSrchList() : m_map(kEntryMapSlots, 0) {}

// Only the slots of present ids are ever set, so only those need clearing while the list is
// short; a long list costs more to walk than the whole map.
bool TSrchList::walkCostsMoreThanMap() const
{
    return m_items.size() * sizeof(TSrchItem) > m_map.size() * sizeof(quint16);
}

void TSrchList::clear()
{
    if (walkCostsMoreThanMap()) {
        std::fill(m_map.begin(), m_map.end(), quint16(0));
    } else {
        for (const TSrchItem &it : m_items)
            if (it.EntryId < kEntryMapSlots)
                m_map[it.EntryId] = 0;
    }
    m_items.clear();
    m_txt.clear();
    m_sub.clear();
    AllRenderings = false;
    RowFlags.fill(false);
    FirstRow = 0;
}

void TSrchList::sortByEntry()
{
    const auto byId = [](const TSrchItem &a, const TSrchItem &b) { return a.EntryId < b.EntryId; };
    // The word-list searches append in id order already.
    if (!std::is_sorted(m_items.begin(), m_items.end(), byId))
        std::stable_sort(m_items.begin(), m_items.end(), byId);
    m_txt.assign(m_items.size(), 0);
    m_sub.assign(m_items.size(), 0);
    rebuildEntryMap();
}

// Every present id's slot is set to its last item, so the slots need no clearing first.
void TSrchList::rebuildEntryMap()
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].EntryId < kEntryMapSlots)
            m_map[m_items[i].EntryId] = quint16(i + 1);
}

void TSrchList::assignFrom(const TSrchList &o)
{
    if (this == &o)
        return;
    clear();
    m_items = o.m_items;
    m_txt = o.m_txt;
    m_sub = o.m_sub;
    if (walkCostsMoreThanMap()) {
        m_map = o.m_map; // both maps hold the slots of these ids alone
    } else {
        for (const TSrchItem &it : m_items)
            if (it.EntryId < kEntryMapSlots)
                m_map[it.EntryId] = o.m_map[it.EntryId];
    }
    AllRenderings = o.AllRenderings;
    RowFlags = o.RowFlags;
    FirstRow = o.FirstRow;
}

void tWLresults::clear()
{
    for (TSrchList &l : Lists)
        l.clear();
    CellCount = 0;
    RowFlags.fill(false);
}

// --- Engine ---

TSearch::TSearch(TintLin &intLin, MessageSink &messages) : m_intLin(intLin), m_messages(messages)
{
    Hits.reserve(16001);
    m_pending.reserve(std::size_t(kMaxWordCells) + 1);
}

TSearch::~TSearch()
{
    for (std::thread &t : m_preparing)
        if (t.joinable())
            t.join();
    if (m_preparingVerses.joinable())
        m_preparingVerses.join();
}

TGndStream &TSearch::translationWalker(TranslationSearchSource &src, bool lookAhead)
{
    std::unique_ptr<TGndStream> &w = lookAhead ? m_trnLook : m_trnWalk;
    if (!w)
        w = std::make_unique<TGndStream>(m_intLin.Gs, m_intLin.Switches);
    const TranslationSearchIndex &ix = translationIndex(src);
    w->setStream(ix.file, ix.codes);
    return *w;
}

QString TSearch::limitWarningText()
{
    return QStringLiteral("Search word list has reached the limit of ") +
           QString::number(kMaxSearchItems) + QStringLiteral(" items.");
}

QString TSearch::trnLimitText()
{
    return QStringLiteral("Words found >") + QString::number(kMaxSearchItems) +
           QStringLiteral(" search is not completed");
}

int TSearch::loadedRows() const
{
    return qBound(1, int(m_intLin.Wl.count), kSearchRows);
}

// A quick hash of a short text, eight bytes at a time.
static quint64 textHash(QByteArrayView t)
{
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(t.size());
    qsizetype i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        quint64 w;
        std::memcpy(&w, t.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
    }
    quint64 w = 0;
    if (i < t.size())
        std::memcpy(&w, t.data() + i, std::size_t(t.size() - i));
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 29);
}

void TSearch::PrepareIndexes()
{
    for (int row = 0; row < kSearchRows; ++row)
        takePrepared(row); // a preparation still running is finished first
    takePreparedVerses();
    if (!m_streamVerses.answersFor(m_intLin.Gs.codes()) && m_intLin.Gs.size() > 0) {
        m_streamVerses = VerseIndex(); // the thread's index takes its place
        m_preparingVerses =
            std::thread([this, codes = m_intLin.Gs.codes(), size = m_intLin.Gs.size()] {
                try {
                    m_preparedVerses.build(codes, size);
                } catch (...) {
                    m_preparedVerses = VerseIndex(); // the first search builds it
                }
            });
    }
    const qint32 owners = qMin<qint32>(qint32(m_intLin.Entries[0].size()), kFirstControlCode);
    if (owners <= 0)
        return; // nothing loaded yet: the first search builds the index
    const RowTextForm mainForm = rowForm(0);
    if (!(m_rowTexts[0].snapshot.isSharedWith(m_intLin.Entries[0]) &&
          m_rowTexts[0].texts.size() == std::size_t(m_intLin.Entries[0].size()))) {
        RowTexts &ix = m_prepared[0];
        ix.snapshot = m_intLin.Entries[0];
        m_preparing[0] = std::thread([&ix, mainForm] {
            try {
                buildMainTexts(ix, mainForm);
            } catch (...) {
                ix = RowTexts(); // no index: the first search builds it
            }
        });
    }
    for (int row = 1; row < loadedRows(); ++row) {
        const WordEntryList &entries = m_intLin.Entries[std::size_t(row)];
        const RowTexts &have = m_rowTexts[std::size_t(row)];
        if (entries.isEmpty() || (have.snapshot.isSharedWith(entries) &&
                                  have.textOf.size() == std::size_t(entries.size())))
            continue;
        // The snapshot and the form are taken here; the thread reads only its own copies.
        RowTexts &ix = m_prepared[std::size_t(row)];
        ix.snapshot = m_intLin.Entries[std::size_t(row)];
        const qint32 rowOwners = qBound<qint32>(0, owners, qint32(ix.snapshot.size()));
        const RowTextForm form = rowForm(row);
        m_preparing[std::size_t(row)] = std::thread([&ix, rowOwners, form] {
            try {
                buildRowTexts(ix, rowOwners, form);
            } catch (...) {
                ix = RowTexts(); // no index: the first search builds it
            }
        });
    }
}

void TSearch::takePrepared(int row)
{
    std::thread &t = m_preparing[std::size_t(row)];
    if (!t.joinable())
        return;
    t.join();
    m_rowTexts[std::size_t(row)] = std::move(m_prepared[std::size_t(row)]);
    m_prepared[std::size_t(row)] = RowTexts();
    m_rowTexts[std::size_t(row)].generation = ++m_generations;
}

void TSearch::takePreparedVerses()
{
    if (!m_preparingVerses.joinable())
        return;
    m_preparingVerses.join();
    m_streamVerses = std::move(m_preparedVerses);
    m_preparedVerses = VerseIndex();
}

const VerseIndex &TSearch::streamVerses()
{
    takePreparedVerses();
    const TgsData &gs = m_intLin.Gs;
    if (!m_streamVerses.answersFor(gs.codes()))
        m_streamVerses.build(gs.codes(), gs.size());
    return m_streamVerses;
}

const TSearch::RowTexts &TSearch::rowTexts(int row, qint32 owners, const RowTextForm &form)
{
    takePrepared(row);
    RowTexts &ix = m_rowTexts[std::size_t(row)];
    const WordEntryList &entries = m_intLin.Entries[std::size_t(row)];
    owners = qBound<qint32>(0, owners, qint32(entries.size()));
    const quint64 foldKey = form.folds() ? form.foldKey() : 0;
    if (ix.snapshot.isSharedWith(entries) && ix.snapshot.size() == entries.size() &&
        ix.textOf.size() == std::size_t(entries.size()) && ix.owners == owners &&
        ix.foldKey == foldKey)
        return ix;
    ix.snapshot = entries;
    buildRowTexts(ix, owners, form);
    ix.generation = ++m_generations;
    return ix;
}

// Builds the index of the texts in `ix.snapshot`; reads nothing else, so it may run on a
// thread of its own.
void TSearch::buildRowTexts(RowTexts &ix, qint32 owners, const RowTextForm &form)
{
    const WordEntryList &entries = ix.snapshot;
    ix.owners = owners;
    ix.foldKey = form.folds() ? form.foldKey() : 0;
    // The texts as compared (final sigma, folded marks); the stored ones when nothing folds.
    ix.compared.clear();
    if (form.folds()) {
        ix.compared.reserve(entries.size());
        for (qsizetype k = 0; k < entries.size(); ++k)
            ix.compared.append(form.compared(entries.rawText(k)));
    }
    ix.texts.clear();
    ix.masks.clear();
    ix.textOf.assign(std::size_t(entries.size()), 0);
    // Open addressing over the distinct texts found so far, each slot with the upper half of
    // its text's hash so that most probes need no text comparison; id -1 marks a free slot.
    struct Slot
    {
        quint32 check;
        qint32 id;
    };
    std::size_t capacity = 16;
    while (capacity < std::size_t(entries.size()) * 2)
        capacity *= 2;
    std::vector<Slot> table(capacity, Slot{0, -1});
    const WordEntryList &snap = ix.snapshot;
    for (qsizetype k = 0; k < snap.size(); ++k) {
        const QByteArrayView t = form.folds() ? QByteArrayView(ix.compared.at(k)) : snap.text(k);
        const quint64 h = textHash(t);
        const quint32 check = quint32(h >> 32);
        std::size_t at = std::size_t(h) & (capacity - 1);
        for (;;) {
            Slot &slot = table[at];
            if (slot.id < 0) {
                slot = Slot{check, qint32(ix.texts.size())};
                ix.textOf[std::size_t(k)] = slot.id;
                ix.texts.push_back(t);
                ix.masks.push_back(TSearchStr::textMask(t));
                break;
            }
            if (slot.check == check && ix.texts[std::size_t(slot.id)] == t) {
                ix.textOf[std::size_t(k)] = slot.id;
                break;
            }
            at = (at + 1) & (capacity - 1);
        }
    }
    // The rings, walked as the search walks them: a broken ring ends at a bad link or after
    // 254 renderings.
    ix.ringStart.assign(std::size_t(owners) + 1, 0);
    ix.ringText.clear();
    ix.ringText.reserve(std::size_t(snap.size()));
    for (qint32 e = 0; e < owners; ++e) {
        ix.ringStart[std::size_t(e)] = qint32(ix.ringText.size());
        qint32 k = e;
        int size = 0;
        do {
            ix.ringText.push_back(ix.textOf[std::size_t(k)]);
            ++size;
            k = snap.link(k);
        } while (k != e && k >= 0 && k < snap.size() && size < kMaxRing - 1);
    }
    ix.ringStart[std::size_t(owners)] = qint32(ix.ringText.size());
    ix.placeStart.assign(ix.texts.size() + 1, 0);
    for (qint32 t : ix.ringText)
        ++ix.placeStart[std::size_t(t) + 1];
    for (std::size_t t = 1; t < ix.placeStart.size(); ++t)
        ix.placeStart[t] += ix.placeStart[t - 1];
    ix.textPlaces.assign(ix.ringText.size(), 0);
    ix.placeOwner.assign(ix.ringText.size(), 0);
    std::vector<qint32> fill(ix.placeStart.begin(), ix.placeStart.end() - 1);
    for (qint32 e = 0; e < owners; ++e)
        for (qint32 s = ix.ringStart[std::size_t(e)]; s < ix.ringStart[std::size_t(e) + 1]; ++s) {
            ix.textPlaces[std::size_t(fill[std::size_t(ix.ringText[std::size_t(s)])]++)] = s;
            ix.placeOwner[std::size_t(s)] = e;
        }
    ix.starts.build(ix.texts);
}

const TSearch::RowTexts &TSearch::mainTexts(const RowTextForm &form)
{
    takePrepared(0);
    RowTexts &ix = m_rowTexts[0];
    const WordEntryList &entries = m_intLin.Entries[0];
    const quint64 foldKey = form.folds() ? form.foldKey() : 0;
    if (ix.snapshot.isSharedWith(entries) && ix.snapshot.size() == entries.size() &&
        ix.texts.size() == std::size_t(entries.size()) && ix.foldKey == foldKey)
        return ix;
    ix.snapshot = entries;
    buildMainTexts(ix, form);
    ix.generation = ++m_generations;
    return ix;
}

// The main text's forms are all different: one text per entry, and no rings.
void TSearch::buildMainTexts(RowTexts &ix, const RowTextForm &form)
{
    const WordEntryList &entries = ix.snapshot;
    ix.owners = 0;
    ix.foldKey = form.folds() ? form.foldKey() : 0;
    ix.compared.clear();
    ix.comparedTexts.clear();
    std::vector<qint32> at;
    if (form.folds()) {
        at.reserve(std::size_t(entries.size()) + 1);
        for (qsizetype k = 0; k < entries.size(); ++k) {
            at.push_back(qint32(ix.comparedTexts.size()));
            ix.comparedTexts.append(form.compared(entries.rawText(k)));
        }
        at.push_back(qint32(ix.comparedTexts.size()));
    }
    ix.texts.clear();
    ix.masks.clear();
    ix.texts.reserve(std::size_t(entries.size()));
    ix.masks.reserve(std::size_t(entries.size()));
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QByteArrayView t =
            form.folds() ? QByteArrayView(ix.comparedTexts.constData() + at[std::size_t(k)],
                                          at[std::size_t(k) + 1] - at[std::size_t(k)])
                         : entries.text(k);
        ix.texts.push_back(t);
        ix.masks.push_back(TSearchStr::textMask(t));
    }
    ix.starts.build(ix.texts);
}

const RowTextForm &TSearch::rowForm(int row)
{
    FormOfRow &f = m_forms[std::size_t(row)];
    std::array<quint16, 256> drawn{};
    const TCharMapList &map = m_intLin.CharMaps[std::size_t(row)];
    for (int code = 0; code < 256; ++code)
        drawn[std::size_t(code)] = map.drawn(code);
    if (!f.form || f.drawn != drawn || !(f.folding == Folding)) {
        f.form = RowTextForm::forRow(m_intLin, row, Folding);
        f.drawn = drawn;
        f.folding = Folding;
    }
    return *f.form;
}

bool TSearch::WordListSearch(int cell)
{
    if (!m_query || cell < 1 || cell > kMaxWordCells)
        return false;
    tSrchQuery &q = *m_query;
    tWLresults &res = target();
    TSrchList &list = res.Lists[std::size_t(cell - 1)];
    list.clear();
    ItemCount = 0;

    QList<int> rows;
    for (int r = 0; r < loadedRows(); ++r)
        if (!q.Words.word(cell, r).Pattern.isEmpty())
            rows.append(r);
    if (rows.isEmpty())
        return false;
    list.FirstRow = quint8(rows.first());
    if (cell == 1 || rows.first() < q.FirstRow)
        q.FirstRow = quint8(rows.first());
    for (int r : rows) {
        list.RowFlags[std::size_t(r)] = true;
        res.RowFlags[std::size_t(r)] = true;
    }
    list.AllRenderings = q.AllRenderings;

    for (int r : rows) {
        SearchStr.Slot = r;
        SearchStr.CaseSens = q.CaseSens;
        SearchStr.LogicMode = 0;
        SearchStr.Pattern = q.Words.word(cell, r).Pattern;
        const TSearchStr::CompileResult cr = SearchStr.Compile();
        if (cr != TSearchStr::CompileResult::Ok) {
            m_messages.error(TSearchStr::errorText(cr));
            return false;
        }
    }

    const WordEntryList &main = m_intLin.Entries[0];
    const qint32 n = qMin<qint32>(qint32(main.size()), kFirstControlCode);
    const int used = int(rows.size());
    const std::size_t nUsed = rows.size();
    // Sublinear rows go through their distinct texts. The main text alone in a cell goes
    // through the index of its texts; beside other rows it is tested entry by entry.
    std::vector<const RowTexts *> index(nUsed, nullptr);
    std::vector<const RowTexts *> tests(nUsed, nullptr);
    std::vector<const RowTextForm *> forms(nUsed, nullptr);
    for (std::size_t u = 0; u < nUsed; ++u) {
        forms[u] = &rowForm(rows[int(u)]);
        if (rows[int(u)] == 0) {
            if (used == 1)
                tests[u] = &mainTexts(*forms[u]);
            continue;
        }
        index[u] = &rowTexts(rows[int(u)], n, *forms[u]);
        tests[u] = index[u];
    }
    // Every distinct text of a sublinear row that may match is tested once; most fail the
    // quick character check.
    std::vector<const std::vector<qint32> *> matched(nUsed, nullptr);
    std::vector<qint32> candidateTexts;
    for (std::size_t u = 0; u < nUsed; ++u) {
        const RowTexts *ix = tests[u];
        if (!ix)
            continue;
        const int r = rows[int(u)];
        TestedTexts &known = m_tested[std::size_t(cell - 1)][std::size_t(r)];
        const QByteArray &pattern = q.Words.word(cell, r).Pattern;
        matched[u] = &known.matched;
        if (known.generation == ix->generation && known.caseSens == q.CaseSens &&
            known.pattern == pattern)
            continue;
        known.generation = 0; // until the outcome below is whole
        known.matched.clear();
        SearchStr.Slot = r;
        const TSQ &sq = SearchStr.slot(r);
        const quint64 need = sq.requiredMask;
        auto test = [&](qint32 i) {
            if ((ix->masks[std::size_t(i)] & need) == need &&
                SearchStr.TestText(ix->texts[std::size_t(i)]))
                known.matched.push_back(i);
        };
        if (ix->starts.matches(sq, known.matched)) {
            const auto plain = qsizetype(known.matched.size());
            ix->starts.unindexedCandidates(sq, candidateTexts);
            for (qint32 i : candidateTexts)
                test(i);
            std::inplace_merge(known.matched.begin(), known.matched.begin() + plain,
                               known.matched.end());
        } else if (ix->starts.candidates(sq, candidateTexts)) {
            for (qint32 i : candidateTexts)
                test(i);
        } else {
            for (qint32 i = 0; i < qint32(ix->texts.size()); ++i)
                test(i);
        }
        known.generation = ix->generation;
        known.caseSens = q.CaseSens;
        known.pattern = pattern;
    }
    bool full = false;
    // Every way below appends through these: a list stops at its limit, said once.
    auto add = [&](const TSrchItem &item) {
        list.append(item);
        full = ++ItemCount >= kMaxSearchItems;
        return !full;
    };
    auto finish = [&] {
        if (full)
            m_messages.warning(limitWarningText());
        list.sortByEntry();
        return true;
    };
    if (used == 1 && rows[0] == 0 && matched[0]) {
        // The main text has no alternative renderings: each matching entry is an item.
        TSrchItem item;
        item.AltOrdinal[0] = 0;
        item.AltCount[0] = 1;
        for (qint32 e : *matched[0]) {
            if (e < 1)
                continue;
            if (e >= n)
                break;
            item.EntryId = quint16(e);
            if (!add(item))
                break;
        }
        return finish();
    }
    // Only entries whose ring in the first indexed row holds a matching text can match. The
    // ring places of the matching texts, marked in a bit set and read in order, give them in
    // order with their matching ordinals in that row, so no ring there is walked. Without an
    // indexed row every entry is looked at.
    std::size_t first = 0;
    while (first < nUsed && !index[first])
        ++first;
    const bool allEntries = first == nUsed;
    std::vector<std::uint64_t> placed;
    if (!allEntries) {
        const RowTexts &ix = *index[first];
        placed.assign(ix.ringText.size() / 64 + 1, 0);
        for (qint32 x : *matched[first])
            for (qint32 k = ix.placeStart[std::size_t(x)]; k < ix.placeStart[std::size_t(x) + 1];
                 ++k) {
                const qint32 s = ix.textPlaces[std::size_t(k)];
                placed[std::size_t(s) >> 6] |= std::uint64_t(1) << (s & 63);
            }
    }
    if (!allEntries && used == 1) {
        // One row: each marked place is an item. A fresh list takes its room at once rather
        // than growing through copies.
        const RowTexts &ix = *index[first];
        const std::size_t r = std::size_t(rows[0]);
        std::size_t marked = 0;
        for (std::uint64_t bits : placed)
            marked += std::size_t(std::popcount(bits));
        list.m_items.reserve(qMin(marked, std::size_t(kMaxSearchItems)));
        TSrchItem item;
        for (std::size_t w = 0; w < placed.size() && !full; ++w)
            for (std::uint64_t bits = placed[w]; bits; bits &= bits - 1) {
                const qint32 s = qint32(w * 64) + std::countr_zero(bits);
                const qint32 e = ix.placeOwner[std::size_t(s)];
                if (e < 1 || e >= n)
                    continue;
                const qint32 b = ix.ringStart[std::size_t(e)];
                item.EntryId = quint16(e);
                item.AltOrdinal[r] = quint8(s - b);
                item.AltCount[r] = quint8(ix.ringStart[std::size_t(e) + 1] - b);
                if (!add(item))
                    break;
            }
        return finish();
    }
    // Several rows: the candidates in order, each with its matching ordinals in the first
    // indexed row (firstOrdinals[ordinalsFrom[k] .. ordinalsFrom[k + 1])); the other indexed
    // rows check their rings against the matching texts.
    std::vector<qint32> candidates;
    std::vector<qint32> ordinalsFrom;
    std::vector<quint8> firstOrdinals;
    if (!allEntries) {
        const RowTexts &ix = *index[first];
        for (std::size_t w = 0; w < placed.size(); ++w)
            for (std::uint64_t bits = placed[w]; bits; bits &= bits - 1) {
                const qint32 s = qint32(w * 64) + std::countr_zero(bits);
                const qint32 e = ix.placeOwner[std::size_t(s)];
                if (e < 1 || e >= n)
                    continue;
                if (candidates.empty() || candidates.back() != e) {
                    candidates.push_back(e);
                    ordinalsFrom.push_back(qint32(firstOrdinals.size()));
                }
                firstOrdinals.push_back(quint8(s - ix.ringStart[std::size_t(e)]));
            }
        ordinalsFrom.push_back(qint32(firstOrdinals.size()));
    }
    std::vector<std::vector<qint8>> tested(nUsed);
    for (std::size_t u = 0; u < nUsed; ++u)
        if (index[u] && u != first) {
            tested[u].assign(index[u]->texts.size(), 0);
            for (qint32 x : *matched[u])
                tested[u][std::size_t(x)] = 1;
        }
    // Matching ordinals per used row, and the ring size.
    std::vector<std::vector<quint8>> matching(nUsed);
    std::vector<quint8> ring(nUsed, 0);
    std::vector<int> odo(nUsed, 0);
    const qint32 steps = allEntries ? qMax(0, n - 1) : qint32(candidates.size());
    for (qint32 step = 0; step < steps && !full; ++step) {
        const qint32 e = allEntries ? step + 1 : candidates[std::size_t(step)];
        bool all = true;
        for (int u = 0; u < used && all; ++u) {
            const int r = rows[u];
            const WordEntryList &entries = m_intLin.Entries[std::size_t(r)];
            std::vector<quint8> &m = matching[std::size_t(u)];
            m.clear();
            SearchStr.Slot = r;
            int size = 0;
            if (e < entries.size()) {
                if (const RowTexts *ix = index[std::size_t(u)]) { // e < n, so e owns a ring there
                    const qint32 b = ix->ringStart[std::size_t(e)];
                    size = ix->ringStart[std::size_t(e) + 1] - b;
                    if (std::size_t(u) == first) {
                        m.assign(firstOrdinals.begin() + ordinalsFrom[std::size_t(step)],
                                 firstOrdinals.begin() + ordinalsFrom[std::size_t(step) + 1]);
                    } else {
                        const std::vector<qint8> &t = tested[std::size_t(u)];
                        for (int s = 0; s < size; ++s)
                            if (t[std::size_t(ix->ringText[std::size_t(b + s)])])
                                m.push_back(quint8(s));
                    }
                } else { // the main text has no alternative renderings
                    size = 1;
                    const RowTextForm &form = *forms[std::size_t(u)];
                    if (form.folds() ? SearchStr.TestText(form.compared(entries.rawText(e)))
                                     : SearchStr.TestText(entries.text(e)))
                        m.push_back(0);
                }
            }
            ring[std::size_t(u)] = quint8(size);
            all = !m.empty();
        }
        if (!all)
            continue;
        std::fill(odo.begin(), odo.end(), 0);
        for (;;) {
            TSrchItem item;
            item.EntryId = quint16(e);
            for (int u = 0; u < used; ++u) {
                const std::size_t r = std::size_t(rows[u]);
                item.AltOrdinal[r] = matching[std::size_t(u)][std::size_t(odo[std::size_t(u)])];
                item.AltCount[r] = ring[std::size_t(u)];
            }
            if (!add(item))
                break;
            int u = used - 1; // the highest used row turns fastest
            while (u >= 0 && ++odo[std::size_t(u)] >= int(matching[std::size_t(u)].size())) {
                odo[std::size_t(u)] = 0;
                --u;
            }
            if (u < 0)
                break;
        }
    }
    return finish();
}

TranslationSearchIndex TranslationSearchIndex::build(const TranslationSearchSource &src,
                                                     const QString &codeFile)
{
    TranslationSearchIndex ix;
    ix.words = qMin<qint32>(src.wordCount(), kFirstControlCode);
    ix.start.reserve(std::size_t(ix.words) + 1);
    for (qint32 i = 0; i < ix.words; ++i) {
        ix.start.push_back(qint32(ix.blob.size()));
        // The italic and formatting codes inside a word are not letters.
        for (char c : src.wordText(i))
            if (c != 2 && c != 25)
                ix.blob.append(c);
    }
    ix.start.push_back(qint32(ix.blob.size()));
    std::vector<QByteArrayView> words;
    words.reserve(std::size_t(ix.words));
    for (qint32 i = 0; i < ix.words; ++i)
        words.emplace_back(ix.blob.constData() + ix.start[std::size_t(i)],
                           ix.start[std::size_t(i) + 1] - ix.start[std::size_t(i)]);
    ix.starts.build(words);
    ix.file = codeFile;
    readStreamFile(ix.file, ix.codes);
    ix.verses.build(ix.codes.codes(), ix.codes.size());
    return ix;
}

const TranslationSearchIndex &TSearch::translationIndex(const TranslationSearchSource &src)
{
    if (const TranslationSearchIndex *ix = src.searchIndex())
        return *ix;
    const qint32 words = qMin<qint32>(src.wordCount(), kFirstControlCode);
    if (m_ownIndexSource != &src || m_ownIndex.words != words ||
        m_ownIndex.file != src.wordCodeFile()) {
        m_ownIndex = TranslationSearchIndex::build(src, src.wordCodeFile());
        m_ownIndexSource = &src;
    }
    return m_ownIndex;
}

bool TSearch::TrnWordListSearch(int cell)
{
    if (!m_query || cell < 1 || cell > kMaxWordCells)
        return false;
    tSrchQuery &q = *m_query;
    TranslationSearchSource *src = Translations ? Translations(q.TrnNr) : nullptr;
    TSrchList &list = FoundLists.Lists[std::size_t(cell - 1)];
    list.clear();
    ItemCount = 0;
    const QByteArray pattern = q.Words.word(cell, 0).Pattern;
    if (pattern.isEmpty())
        return false;
    if (!src) {
        m_messages.error(QStringLiteral("The translation to search is not open."));
        return false;
    }
    list.RowFlags[0] = true;
    FoundLists.RowFlags[0] = true;
    list.AllRenderings = q.AllRenderings;
    q.FirstRow = 0;

    SearchStr.Slot = 0;
    SearchStr.CaseSens = q.CaseSens;
    SearchStr.LogicMode = 0;
    SearchStr.Pattern = pattern;
    const TSearchStr::CompileResult cr = SearchStr.Compile();
    if (cr != TSearchStr::CompileResult::Ok) {
        m_messages.error(TSearchStr::errorText(cr));
        return false;
    }
    const TranslationSearchIndex &voc = translationIndex(*src);
    const char *blob = voc.blob.constData();
    auto matchesWord = [&](qint32 i) {
        const qint32 from = voc.start[std::size_t(i)];
        return SearchStr.TestText(
            QByteArrayView(blob + from, voc.start[std::size_t(i) + 1] - from));
    };
    auto add = [&](qint32 i) {
        TSrchItem item;
        item.EntryId = quint16(i);
        list.append(item);
        ++ItemCount;
    };
    // The words that may match, in order, so that a full list ends where it did.
    std::vector<qint32> words;
    const TSQ &sq = SearchStr.slot(0);
    if (voc.starts.matches(sq, words)) {
        const auto plain = qsizetype(words.size());
        std::vector<qint32> marked;
        voc.starts.unindexedCandidates(sq, marked);
        for (qint32 i : marked)
            if (matchesWord(i))
                words.push_back(i);
        std::inplace_merge(words.begin(), words.begin() + plain, words.end());
        for (std::size_t k = 0; k < words.size() && ItemCount < kMaxSearchItems; ++k)
            add(words[k]);
    } else if (voc.starts.candidates(sq, words)) {
        for (std::size_t k = 0; k < words.size() && ItemCount < kMaxSearchItems; ++k)
            if (matchesWord(words[k]))
                add(words[k]);
    } else {
        for (qint32 i = 0; i < voc.words && ItemCount < kMaxSearchItems; ++i)
            if (matchesWord(i))
                add(i);
    }
    list.sortByEntry();
    return true;
}

int TSearch::WordListSearchAll()
{
    if (!m_query)
        return 0;
    tWLresults &res = target();
    res.clear();
    int cells = 0;
    const int given = qBound(0, int(m_query->Words.CellCount), kMaxWordCells);
    for (int c = 1; c <= given; ++c) {
        const bool ok = m_query->Interlinear ? WordListSearch(c) : TrnWordListSearch(c);
        if (!ok)
            break;
        cells = c;
    }
    res.CellCount = quint8(cells);
    return cells;
}

bool TSearch::SetSearchRange(QString *error)
{
    if (!m_query)
        return false;
    tSrchQuery &q = *m_query;
    auto parse = [&](const QString &text) -> std::optional<TPassageRef> {
        std::optional<TPassageRef> p = ParsePassage(text);
        if (!p && error)
            *error = QStringLiteral("Not a passage: ") + text;
        return p;
    };
    const std::optional<TPassageRef> a = parse(q.RangeStart);
    if (!a)
        return false;
    const std::optional<TPassageRef> b = parse(q.RangeEnd);
    if (!b)
        return false;
    if (q.Interlinear) {
        q.SearchRangeStart = PositionOf(m_intLin.Calcpos(), m_intLin, *a);
        const qint32 end = PositionOf(m_intLin.Calcpos(), m_intLin, *b);
        q.SearchRangeEnd = m_intLin.MoveVerses(end, 1, true).position;
        return true;
    }
    TranslationSearchSource *src = Translations ? Translations(q.TrnNr) : nullptr;
    if (!src) {
        if (error)
            *error = QStringLiteral("The translation to search is not open.");
        return false;
    }
    const std::optional<qint32> s = src->positionOf(*a);
    const std::optional<qint32> e = src->positionOf(*b);
    if (!s || !e) {
        if (error)
            *error = QStringLiteral("The range is not in the translation.");
        return false;
    }
    q.SearchRangeStart = *s;
    q.SearchRangeEnd = src->nextVerse(*e);
    return true;
}

bool TSearch::passesAlternatives(const TSrchList &list, const TSrchItem &item, qint32 pos) const
{
    const int rows = loadedRows();
    for (int r = 1; r < rows; ++r)
        if (list.RowFlags[std::size_t(r)] &&
            m_intLin.Selectors[std::size_t(r)].at(pos) != item.AltOrdinal[std::size_t(r)])
            return false;
    return true;
}

void TSearch::fillCellCheck(CellCheck &c, const TSrchList &list) const
{
    c.setOfItem.clear();
    c.ordinals.clear();
    c.byOrdinal = false;
    c.list = &list;
    c.rows = 0;
    c.row.fill(0);
    c.selectors.fill(nullptr);
    const int rows = loadedRows();
    for (int r = 1; r < rows; ++r)
        if (list.RowFlags[std::size_t(r)]) {
            c.row[std::size_t(c.rows)] = quint8(r);
            c.selectors[std::size_t(c.rows)] = &m_intLin.Selectors[std::size_t(r)];
            ++c.rows;
        }
    // One row: the ordinals each id accepts as a bit set, gathered as the map lookup finds
    // them (the items of the id that end at its map slot).
    if (c.rows == 1 && !list.AllRenderings && !list.m_items.empty()) {
        c.setOfItem.assign(list.m_items.size(), 0);
        c.byOrdinal = true;
        const std::size_t r = c.row[0];
        for (std::size_t i = 0; i < list.m_items.size(); ++i) {
            const quint16 id = list.m_items[i].EntryId;
            if (id >= kFirstControlCode || list.EntryMap(id) != int(i + 1))
                continue;
            std::array<quint64, 4> set{};
            for (std::size_t k = i + 1; k >= 1 && list.m_items[k - 1].EntryId == id; --k) {
                const quint8 o = list.m_items[k - 1].AltOrdinal[r];
                set[o >> 6] |= quint64(1) << (o & 63);
            }
            c.ordinals.push_back(set);
            c.setOfItem[i] = quint16(c.ordinals.size());
        }
    }
}

// The alternatives check reads only the rows the cell uses.
static bool passesRows(const TSearch::CellCheck &c, const TSrchItem &item, qint32 pos)
{
    for (int k = 0; k < c.rows; ++k)
        if (c.selectors[std::size_t(k)]->at(pos) != item.AltOrdinal[c.row[std::size_t(k)]])
            return false;
    return true;
}

// One bit of the id's set of ordinals (a one-row cell with its sets made).
inline bool TSearch::acceptsOrdinal(const CellCheck &c, qint32 pos, quint16 code)
{
    const int last = c.list->EntryMap(code);
    if (last == 0 || c.list->m_items[std::size_t(last - 1)].EntryId != code)
        return false;
    const quint16 set = c.setOfItem[std::size_t(last - 1)];
    const quint8 b = c.selectors[0]->at(pos);
    return set != 0 && ((c.ordinals[set - 1u][b >> 6] >> (b & 63)) & 1);
}

TSearch::CodeBits TSearch::acceptedCodes(const TSrchList &list, bool useMap)
{
    CodeBits bits(std::size_t(kFirstControlCode) / 64 + 1, 0);
    for (const TSrchItem &it : list.m_items) {
        const quint16 id = it.EntryId;
        if (id >= kFirstControlCode)
            continue;
        const int last = list.EntryMap(id);
        if (!useMap || (last >= 1 && list.m_items[std::size_t(last - 1)].EntryId == id))
            bits[id >> 6] |= std::uint64_t(1) << (id & 63);
    }
    return bits;
}

// A single cell needs no further cells and no verse state: each shown word the cell accepts
// is a hit, taken straight off the scan. Nearly every candidate of a frequent word is a hit,
// so the hit is listed here rather than through listWord's general case.
void TSearch::oneCellSearch(const quint16 *codes, qint32 start, qint32 end, const TGndStream &gs,
                            bool useMap, const VerseIndex &index)
{
    const CellCheck &check = m_checks[0];
    const TSrchList &list = *check.list;
    const bool any = list.AllRenderings || check.rows == 0;
    const bool byOrdinal = !any && useMap && check.byOrdinal;
    const CodeBits wanted = any ? acceptedCodes(list, useMap) : codeBitsOf(list);
    // The one row's selectors and each id's ordinal set.
    const quint8 *selectors = nullptr;
    qint32 selectorCount = 0;
    if (byOrdinal) {
        selectors = reinterpret_cast<const quint8 *>(check.selectors[0]->bytes.constData());
        selectorCount = check.selectors[0]->size();
    }
    const quint16 *setOfItem = byOrdinal ? check.setOfItem.data() : nullptr;
    const TSrchItem *items = list.m_items.data();
    const std::array<quint64, 4> *ordinals = byOrdinal ? check.ordinals.data() : nullptr;
    // 1 + the index of the code's ordinal set, 0 when the code has none.
    auto setOf = [&](quint16 code) -> quint16 {
        const int last = list.EntryMap(code);
        return last == 0 || items[last - 1].EntryId != code ? 0 : setOfItem[last - 1];
    };
    auto ordinalAccepted = [&](quint16 set, qint32 pos) {
        const quint8 b = pos < selectorCount ? selectors[pos] : kNonEntry;
        return set != 0 && ((ordinals[set - 1u][b >> 6] >> (b & 63)) & 1);
    };
    auto shown = [&](qint32 pos) {
        // Most words follow a word: no control code decides whether they are shown.
        const bool plain = pos == start || (isWordCode(codes[pos - 1]) &&
                                            !(pos - 2 >= start && isVerseMarker(codes[pos - 2])));
        return plain || shownAfterRun(codes, controlRunStart(codes, start, pos), pos, gs);
    };
    qint32 listedVerse = Hits.isEmpty() ? -1 : Hits.last().VerseStart;
    auto listHit = [&](qint32 pos, qint32 verseStart, quint16 verseNr) {
        VerseCount += listedVerse != verseStart;
        listedVerse = verseStart;
        if (Hits.size() == Hits.capacity())
            Hits.reserve(Hits.size() + 16000);
        Hits.append({pos, verseStart, verseNr});
        if (++HitCount % 1000 == 0 && StatusChanged)
            StatusChanged(StatusText());
    };

    if (!indexAnswers(gs.stream().codes(), start, end, index)) {
        CandidateScan scan(codes, start, end, wanted);
        qint32 verseStart = start;
        quint16 verseNr = 1;
        for (;;) {
            const qint32 pos = scan.next(verseStart, verseNr);
            if (pos > end)
                break;
            const quint16 code = codes[pos];
            if (!shown(pos))
                continue;
            if (byOrdinal ? !ordinalAccepted(setOf(code), pos)
                          : !any && !accepts(check, pos, code, useMap))
                continue;
            Map.set(pos);
            listHit(pos, verseStart, verseNr);
        }
        return;
    }
    // Each code's places from the index are checked with what is known of the code looked up
    // once, and the hits marked in the map (clear before a search of one cell); the marks are
    // then listed in place order.
    qint32 found = 0;
    for (std::size_t w = 0; w < wanted.size(); ++w)
        for (std::uint64_t b = wanted[w]; b; b &= b - 1) {
            const quint16 code = quint16(w * 64 + std::size_t(std::countr_zero(b)));
            if (code >= kFirstControlCode)
                break;
            const quint16 set = byOrdinal ? setOf(code) : 0;
            if (byOrdinal && set == 0)
                continue;
            const std::span<const qint32> all = index.placesOf(code);
            const auto from = std::lower_bound(all.begin(), all.end(), start);
            const auto to = std::upper_bound(from, all.end(), end);
            for (auto it = from; it != to; ++it) {
                const qint32 pos = *it;
                const bool accepted = byOrdinal ? ordinalAccepted(set, pos)
                                                : any || accepts(check, pos, code, useMap);
                if (accepted && shown(pos)) {
                    Map.set(pos);
                    ++found;
                }
            }
        }
    // The records are written in place: an append per hit would cost more than the rest.
    const qsizetype base = Hits.size();
    Hits.resize(base + found);
    THitRecord *const first = Hits.data() + base;
    THitRecord *out = first;
    const std::vector<qint32> &verseStarts = index.verseStarts();
    Map.forEachSet(start, end, [&](qint32 pos) {
        // The verse marker last passed from the range's start on; verse 0 starts at place 0
        // whether or not a marker stands there.
        const qint32 marker = verseStarts[std::size_t(index.verseOf(pos))];
        const bool passed = marker >= start && codes[marker] >= kVerseMarkerBase;
        const qint32 verseStart = passed ? marker : start;
        VerseCount += listedVerse != verseStart;
        listedVerse = verseStart;
        *out++ = {pos, verseStart, passed ? quint16(codes[marker] - kVerseMarkerBase) : quint16(1)};
        if (++HitCount % 1000 == 0 && StatusChanged)
            StatusChanged(StatusText());
    });
    Hits.resize(base + (out - first));
}

bool TSearch::accepts(const CellCheck &c, qint32 pos, quint16 code, bool useMap) const
{
    const TSrchList &list = *c.list;
    const bool any = list.AllRenderings || c.rows == 0;
    if (useMap) {
        const int last = list.EntryMap(code);
        if (any)
            return last >= 1 && list.m_items[std::size_t(last - 1)].EntryId == code;
        if (c.byOrdinal)
            return acceptsOrdinal(c, pos, code);
        if (c.rows == 1) { // one byte against the items of the id
            const quint8 b = c.selectors[0]->at(pos);
            const std::size_t r = c.row[0];
            for (int i = last; i >= 1; --i) {
                const TSrchItem &it = list.m_items[std::size_t(i - 1)];
                if (it.EntryId != code)
                    break;
                if (it.AltOrdinal[r] == b)
                    return true;
            }
            return false;
        }
        for (int i = last; i >= 1; --i) {
            const TSrchItem &it = list.m_items[std::size_t(i - 1)];
            if (it.EntryId != code)
                break;
            if (passesRows(c, it, pos))
                return true;
        }
        return false;
    }
    for (const TSrchItem &it : list.m_items)
        if (it.EntryId == code && (any || passesRows(c, it, pos)))
            return true;
    return false;
}

// Reads the further cells of a verse: the walker is in look-ahead and must not leave the verse.
bool TSearch::furtherCells(TGndStream &gs, int cells, bool useMap, bool translation)
{
    const int mode = m_query->LogicMode;
    auto nextInVerse = [&gs](bool ownMarker) {
        gs.NewVerse = false;
        if (!gs.Next())
            return false;
        return ownMarker || !gs.NewVerse;
    };
    auto list = [this](int c) -> const CellCheck & { return m_checks[std::size_t(c - 1)]; };

    if (mode == 2 && !translation)
        return phraseRun(gs, cells, useMap);

    gs.setVsMode(true);
    bool ok = true;
    if (mode == 0) {
        for (int c = 2; c <= cells && ok; ++c) {
            gs.RewindToVerse();
            bool found = false;
            bool first = true; // the first step passes the verse's own marker
            while (nextInVerse(first)) {
                first = false;
                if (accepts(list(c), gs.WordPos, gs.Code, useMap)) {
                    m_pending.push_back(gs.WordPos);
                    found = true;
                    break;
                }
            }
            ok = found;
        }
    } else if (mode == 1) {
        for (int c = 2; c <= cells && ok; ++c) {
            bool found = false;
            while (nextInVerse(false)) {
                if (accepts(list(c), gs.WordPos, gs.Code, useMap)) {
                    m_pending.push_back(gs.WordPos);
                    found = true;
                    break;
                }
            }
            ok = found;
        }
    } else {
        for (int c = 2; c <= cells && ok; ++c) {
            ok = nextInVerse(false) && accepts(list(c), gs.WordPos, gs.Code, useMap);
            if (ok)
                m_pending.push_back(gs.WordPos);
        }
    }
    gs.setVsMode(false);
    return ok;
}

bool TSearch::furtherCellsOfWords(const quint16 *codes, const VerseCodes &verse, qint32 pos,
                                  int cells, bool useMap, const QList<quint16> &excluded,
                                  const std::vector<CodeBits> &cellCodes)
{
    // No order: each cell from the verse's first word; in order: each after the one before.
    const bool fromStart = m_query->LogicMode == 0;
    qint32 after = pos;
    for (int c = 2; c <= cells; ++c) {
        const CellCheck &check = m_checks[std::size_t(c - 1)];
        // Only a code of the cell's items can be accepted: its bit is looked at first.
        const std::uint64_t *bits = cellCodes[std::size_t(c - 1)].data();
        qint32 p = fromStart ? verse.first : after + 1;
        for (; p <= verse.lastPlace; ++p) {
            const quint16 code = codes[p];
            if (((bits[code >> 6] >> (code & 63)) & 1) && accepts(check, p, code, useMap) &&
                (excluded.isEmpty() || !excluded.contains(code)))
                break;
        }
        if (p > verse.lastPlace)
            return false;
        m_pending.push_back(p);
        after = p;
    }
    return true;
}

// Whether a toggle code stands in the places from..to (both included, clamped to the stream).
bool TSearch::togglesBetween(const TgsData &stream, qint32 from, qint32 to)
{
    const quint16 *codes = stream.codes().constData();
    const qint32 last = qint32(stream.size()) - 1;
    for (qint32 p = qMax(0, from); p <= qMin(to, last); ++p)
        if (codes[p] >= kFirstToggle && codes[p] <= kLastToggle)
            return true;
    return false;
}

// The phrase check of an interlinear search: only the variant of the first word is shown, and
// the check is tried with every subset of the shown toggle groups, the empty one first.
bool TSearch::phraseRun(TGndStream &gs, int cells, bool useMap)
{
    const std::array<bool, 5> savedVariants = gs.variantBool;
    const std::array<bool, 5> savedToggles = gs.toggleFlag;
    // A word outside every variant is checked against variant 1 while variant 1 is shown, and
    // against what is shown otherwise: a hidden variant is never read into a phrase. The walk's
    // own switches are restored afterwards, so later words see them unchanged.
    if (gs.Variant >= 1 && gs.Variant <= 5) {
        if (!savedVariants[std::size_t(gs.Variant - 1)])
            return false;
        gs.variantBool.fill(false);
        gs.variantBool[std::size_t(gs.Variant - 1)] = true;
    } else if (savedVariants[0]) {
        gs.variantBool.fill(false);
        gs.variantBool[0] = true;
    }
    int shown = 0;
    for (int g = 0; g < 5; ++g)
        if (savedToggles[std::size_t(g)])
            shown |= 1 << g;

    bool ok = false;
    const std::size_t base = m_pending.size();
    const qint32 from = gs.Pos;
    for (int s = 0; s < 32 && !ok; ++s) {
        if (s & ~shown)
            continue;
        for (int g = 0; g < 5; ++g)
            gs.toggleFlag[std::size_t(g)] = (s >> g) & 1;
        m_pending.resize(base);
        gs.setVsMode(true);
        ok = true;
        for (int c = 2; c <= cells && ok; ++c) {
            gs.NewVerse = false;
            ok = gs.Next() && !gs.NewVerse &&
                 accepts(m_checks[std::size_t(c - 1)], gs.WordPos, gs.Code, useMap);
            if (ok)
                m_pending.push_back(gs.WordPos);
        }
        const qint32 reached = gs.Pos;
        gs.setVsMode(false);
        // The groups decide only over words behind a toggle code: when the walk met none,
        // every other subset walks the same words and fails alike.
        if (!ok && !togglesBetween(gs.stream(), from, reached))
            break;
    }
    gs.variantBool = savedVariants;
    gs.toggleFlag = savedToggles;
    return ok;
}

void TSearch::listWord(qint32 pos, qint32 verseStart, quint16 verseNr, bool interlinear, int cells)
{
    const bool newVerse = Hits.isEmpty() || Hits.last().VerseStart != verseStart;
    if (newVerse)
        ++VerseCount;
    if (interlinear || cells == 1 || newVerse) {
        if (Hits.size() == Hits.capacity())
            Hits.reserve(Hits.size() + 16000);
        Hits.append({pos, verseStart, verseNr});
    }
    ++HitCount;
    if (HitCount % 1000 == 0 && StatusChanged)
        StatusChanged(StatusText());
}

void TSearch::applyHit(qint32 verseStart, quint16 verseNr, bool interlinear, int cells,
                       bool &changed, bool &lastBit)
{
    switch (m_query->SRMode) {
    case 1:
        for (qint32 p : m_pending) {
            Map.flip(p);
            changed = true;
            lastBit = Map.test(p);
        }
        break;
    case 2:
        for (qint32 p : m_pending) {
            if (Map.test(p)) {
                Map.clear(p);
                changed = true;
                lastBit = false;
            }
        }
        break;
    default:
        for (qint32 p : m_pending)
            Map.set(p);
        listWord(m_pending.back(), verseStart, verseNr, interlinear, cells);
        break;
    }
}

void TSearch::VerseSearch(bool useMap)
{
    Hits.clear();
    Hits.reserve(16001);
    HitCount = 0;
    VerseCount = 0;
    m_pending.clear();
    if (!m_query)
        return;
    const tSrchQuery &q = *m_query;
    const bool combine = q.SRMode == 1 || q.SRMode == 2;
    const bool translation = !q.Interlinear;
    TranslationSearchSource *src = nullptr;
    if (translation) {
        src = Translations ? Translations(q.TrnNr) : nullptr;
        if (!src) {
            if (StatusChanged)
                StatusChanged(StatusText());
            return;
        }
    }
    TGndStream mainWalk(m_intLin.Gs, m_intLin.Switches);
    TGndStream &gs = src ? translationWalker(*src, false) : mainWalk;
    Map.reserve(gs.stream().size() + 1);
    if (!combine)
        Map.clearAll();
    const int cells = qBound(0, int(SearchLists.CellCount), kMaxWordCells);
    if (cells == 0 || SearchLists.Lists[0].count() == 0) {
        if (StatusChanged)
            StatusChanged(StatusText());
        return;
    }
    QList<quint16> excluded;
    if (src && q.PlainWords)
        excluded = src->excludedCodes().mid(0, TGndStream::kMaxExcluded);

    gs.Start = q.SearchRangeStart;
    gs.End = q.SearchRangeEnd;
    gs.Prepare();

    // The first cell is sought in one pass over the codes: a word is looked at only when its
    // code is one of the cell's entries (or, when combining, its bit is set), and only then is
    // it checked to be shown. Further cells are read with a walker from the hit on.
    std::vector<CodeBits> cellCodes(static_cast<std::size_t>(cells));
    for (int c = 0; c < cells; ++c) {
        cellCodes[std::size_t(c)] = codeBitsOf(SearchLists.Lists[std::size_t(c)]);
        fillCellCheck(m_checks[std::size_t(c)], SearchLists.Lists[std::size_t(c)]);
    }
    const std::vector<std::uint64_t> &wanted = cellCodes[0];
    // Without combining only the verses (or, with one cell, the words) the text's index names
    // are read. A text the index cannot answer for is read whole, which finds the same hits.
    const VerseIndex *verses = combine ? nullptr
                               : src   ? &translationIndex(*src).verses
                                       : &streamVerses();
    if (!combine && cells == 1) {
        oneCellSearch(gs.stream().codes().constData(), gs.Start, gs.End, gs, useMap, *verses);
        if (StatusChanged)
            StatusChanged(StatusText());
        return;
    }
    std::optional<TGndStream> mainLook;
    TGndStream *look = nullptr;
    if (cells > 1) {
        if (src) {
            look = &translationWalker(*src, true);
        } else {
            mainLook.emplace(m_intLin.Gs, m_intLin.Switches);
            look = &*mainLook;
        }
    }

    // In no-order mode the further cells are sought from the verse's start, so their outcome
    // is the verse's, whichever first-cell word led there: read once per verse.
    struct
    {
        qint32 verse = -1;
        bool complete = false;
        std::vector<qint32> found; // the places of cells 2..n
    } noOrder;

    qint32 inOrderFailed = -1; // the verse where an in-order search can complete no more
    struct
    {
        qint32 verse = -1;
        qint32 from = -1; // the first cell's word the further cells were sought after
        bool complete = false;
        std::vector<qint32> found;
    } inOrder;
    VerseCodes verseCodes;
    // The look-ahead walker passes over the excluded words only in the further cells; its
    // one step before them lands on the first cell's word, which it passes over only when
    // that word is excluded. Without such a word the walker keeps them excluded throughout.
    bool excludedThroughout = false;
    if (look && !excluded.isEmpty()) {
        excludedThroughout = std::none_of(excluded.begin(), excluded.end(), [&](quint16 c) {
            return c < kFirstControlCode && ((wanted[c >> 6] >> (c & 63)) & 1);
        });
        if (excludedThroughout)
            look->setExcluded(excluded);
    }

    const quint16 *codes = gs.stream().codes().constData();
    const qint32 start = gs.Start;
    const qint32 end = gs.End;
    qint32 verseStart = start;
    quint16 verseNr = 1;
    // A hit needs a word of every cell in its verse, so no other verse can hold one.
    CandidateScan scan =
        verses && verses->answersFor(gs.stream().codes())
            ? CandidateScan(codes, verses->versesHoldingAll(start, end, cellCodes), end, wanted)
            : CandidateScan(codes, start, end, wanted);
    for (qint32 pos = start; pos <= end; ++pos) {
        if (!combine) {
            pos = scan.next(verseStart, verseNr);
            if (pos > end)
                break;
        }
        const quint16 code = codes[pos];
        if (code >= kVerseMarkerBase) {
            verseStart = pos;
            verseNr = quint16(code - kVerseMarkerBase);
            ++pos; // the verse-information code is never a word
            continue;
        }
        if (code >= kFirstControlCode)
            continue;
        const bool candidate = (wanted[code >> 6] >> (code & 63)) & 1;
        const bool ownBit = combine && Map.test(pos);
        if (!candidate && !ownBit)
            continue;
        // Without combining, a word whose further cells cannot follow is passed over before
        // its control codes are read (and is not looked at again below): in a no-order search
        // the verse decides; in an in-order search a later word of the same verse has less of
        // it to look at.
        if (!combine && cells > 1) {
            if ((q.LogicMode == 0 && noOrder.verse == verseStart && !noOrder.complete) ||
                (q.LogicMode == 1 && inOrderFailed == verseStart))
                continue;
            if (!(q.LogicMode == 0 && noOrder.verse == verseStart) &&
                !mayComplete(codes, pos, verseStart, end, q.LogicMode, cellCodes, excluded,
                             verseCodes)) {
                if (q.LogicMode == 0) {
                    noOrder.verse = verseStart;
                    noOrder.complete = false;
                } else if (q.LogicMode == 1) {
                    inOrderFailed = verseStart;
                }
                continue;
            }
        }
        const qint32 run = controlRunStart(codes, start, pos);
        if (!shownAfterRun(codes, run, pos, gs))
            continue;
        bool changed = false;
        bool lastBit = false;
        if (candidate && accepts(m_checks[0], pos, code, useMap)) {
            m_pending.clear();
            m_pending.push_back(pos);
            bool complete = true;
            if (cells > 1 && q.LogicMode == 0 && noOrder.verse == verseStart) {
                complete = noOrder.complete;
                m_pending.insert(m_pending.end(), noOrder.found.begin(), noOrder.found.end());
            } else if (cells > 1 && combine &&
                       !mayComplete(codes, pos, verseStart, end, q.LogicMode, cellCodes, excluded,
                                    verseCodes)) {
                complete = false;
                if (q.LogicMode == 0) {
                    noOrder.verse = verseStart;
                    noOrder.complete = false;
                }
            } else if (cells > 1) {
                // A verse of words alone, with a word the walker's first step stops at, is
                // read from its codes: the walker would read its words in order. The first
                // cell's word is shown, so an in-order walk from its control codes meets it.
                const bool ofWords = q.LogicMode != 2 && verseCodes.verse == verseStart &&
                                     verseCodes.wordsOnly && verseCodes.anyShown;
                if (!ofWords) {
                    // In no-order mode every further cell reads the verse from its start.
                    look->Start = q.LogicMode == 0 ? verseStart : run;
                    look->End = end;
                    look->Prepare();
                    if (q.LogicMode != 0)
                        complete = look->Next() && look->WordPos == pos;
                }
                // In order, the further cells are the first ones found after the word: a later
                // word of the verse before the first of them finds the same ones, and after a
                // word that found none, none is found either.
                const bool known =
                    q.LogicMode == 1 && inOrder.verse == verseStart &&
                    (inOrder.complete ? pos < inOrder.found.front() : pos > inOrder.from);
                if (complete && known) {
                    complete = inOrder.complete;
                    m_pending.insert(m_pending.end(), inOrder.found.begin(), inOrder.found.end());
                } else if (complete) {
                    if (ofWords) {
                        complete = furtherCellsOfWords(codes, verseCodes, pos, cells, useMap,
                                                       excluded, cellCodes);
                    } else {
                        if (!excluded.isEmpty() && !excludedThroughout)
                            look->setExcluded(excluded);
                        complete = furtherCells(*look, cells, useMap, translation);
                        if (!excluded.isEmpty() && !excludedThroughout)
                            look->setExcluded({});
                    }
                    if (q.LogicMode == 1) {
                        inOrder.verse = verseStart;
                        inOrder.from = pos;
                        inOrder.complete = complete && m_pending.size() > 1;
                        inOrder.found.assign(m_pending.begin() + 1, m_pending.end());
                    }
                }
                if (q.LogicMode == 0) {
                    noOrder.verse = verseStart;
                    noOrder.complete = complete;
                    noOrder.found.assign(m_pending.begin() + 1, m_pending.end());
                }
            }
            if (complete && m_pending.size() <= std::size_t(kMaxPending))
                applyHit(verseStart, verseNr, !translation, cells, changed, lastBit);
            m_pending.clear();
        }
        if (combine && (changed ? lastBit : ownBit))
            listWord(pos, verseStart, verseNr, !translation, cells);
    }
    if (excludedThroughout)
        look->setExcluded({});
    if (StatusChanged)
        StatusChanged(StatusText());
}

TSearch::CodeBits TSearch::codeBitsOf(const TSrchList &list)
{
    CodeBits bits(std::size_t(kFirstControlCode) / 64 + 1, 0);
    for (const TSrchItem &it : list.m_items)
        if (it.EntryId < kFirstControlCode)
            bits[it.EntryId >> 6] |= std::uint64_t(1) << (it.EntryId & 63);
    return bits;
}

// A quick look at the codes themselves before the walker reads the further cells: false only
// when the walker cannot complete the hit of the first cell at `pos`. A walker returns only
// words whose codes stand in the verse; in a phrase of the interlinear, a word directly after
// the first one (no control code between) is the next word the walker reads.
bool TSearch::mayComplete(const quint16 *codes, qint32 pos, qint32 verseStart, qint32 end,
                          int logicMode, const std::vector<CodeBits> &cells,
                          const QList<quint16> &excluded, VerseCodes &seen)
{
    auto holds = [](const CodeBits &bits, quint16 c) {
        return c < kFirstControlCode && ((bits[c >> 6] >> (c & 63)) & 1);
    };
    if (logicMode == 2) {
        if (pos + 1 > end)
            return true;
        const quint16 next = codes[pos + 1];
        if (!isWordCode(next) || excluded.contains(next))
            return true;
        return holds(cells[1], next);
    }
    // Where each further cell's codes last stand in the verse, found once per verse.
    if (seen.verse != verseStart) {
        seen.verse = verseStart;
        seen.last.fill(-1);
        qint32 from = verseStart;
        if (from <= end && isVerseMarker(codes[from]))
            from += 2;
        seen.first = from;
        seen.wordsOnly = true;
        seen.anyShown = false;
        qint32 p = from;
        for (; p <= end; ++p) {
            const quint16 c = codes[p];
            if (c >= kVerseMarkerBase)
                break;
            if (c >= kFirstControlCode)
                seen.wordsOnly = false;
            else if (!seen.anyShown && !excluded.contains(c))
                seen.anyShown = true;
            for (std::size_t k = 1; k < cells.size(); ++k)
                if (holds(cells[k], c))
                    seen.last[k] = p;
        }
        seen.lastPlace = p - 1;
    }
    // No order: somewhere in the verse; in order: after the first cell's word.
    const qint32 after = logicMode == 0 ? -1 : pos;
    for (std::size_t k = 1; k < cells.size(); ++k)
        if (seen.last[k] <= after)
            return false;
    return true;
}

// Start of the control codes directly before the word at `pos` (verse markers and their
// information codes included): the codes that decide whether the word is shown.
qint32 TSearch::controlRunStart(const quint16 *codes, qint32 start, qint32 pos)
{
    qint32 q = pos;
    while (q > start) {
        const quint16 c = codes[q - 1];
        const bool infoCode = q - 2 >= start && isVerseMarker(codes[q - 2]);
        if (isWordCode(c) && !infoCode)
            break;
        --q;
    }
    return q;
}

// Whether the walker would show the word at `pos`, its control codes starting at `run`: the
// same rules as the walker's step (variants, groups ending them, toggle groups).
bool TSearch::shownAfterRun(const quint16 *codes, qint32 run, qint32 pos, const TGndStream &gs)
{
    enum class State { None, Shown, Hidden } state = State::None;
    bool visible = true;
    for (qint32 q = run; q < pos; ++q) {
        const quint16 c = codes[q];
        if (isVerseMarker(c)) {
            ++q;
        } else if (c >= kFirstVariant && c <= kLastVariant) {
            if (gs.variantBool[std::size_t(c - kFirstVariant)])
                state = State::Shown;
            else if (state != State::Shown)
                state = State::Hidden;
        } else if (c >= kBracketOpen && c <= kLastGroupEnd) {
            state = State::None;
        } else if (c >= kFirstToggle && c <= kLastToggle) {
            if (!gs.toggleFlag[std::size_t(c - kFirstToggle)])
                visible = false;
        }
    }
    return state != State::Hidden && visible;
}

void TSearch::CountOccurrences(int cell)
{
    if (!m_query || cell < 1 || cell > kMaxWordCells)
        return;
    TSrchList &list = FoundLists.Lists[std::size_t(cell - 1)];
    list.m_txt.assign(list.m_items.size(), 0);
    list.m_sub.assign(list.m_items.size(), 0);
    if (list.m_items.empty())
        return;
    const tSrchQuery &q = *m_query;
    TranslationSearchSource *src = nullptr;
    if (!q.Interlinear) {
        src = Translations ? Translations(q.TrnNr) : nullptr;
        if (!src)
            return;
    }
    TGndStream mainWalk(m_intLin.Gs, m_intLin.Switches);
    TGndStream &gs = src ? translationWalker(*src, false) : mainWalk;
    gs.Start = q.SearchRangeStart;
    gs.End = q.SearchRangeEnd;
    gs.Prepare();
    while (gs.Next()) {
        const quint16 code = gs.Code;
        for (int i = list.EntryMap(code); i >= 1; --i) {
            const std::size_t k = std::size_t(i - 1);
            if (list.m_items[k].EntryId != code)
                break;
            ++list.m_txt[k];
            if (q.Interlinear && passesAlternatives(list, list.m_items[k], gs.WordPos))
                ++list.m_sub[k];
        }
    }
}

void TSearch::SearchRendering(int row, quint16 entryId, quint8 ordinal)
{
    if (row < 0 || row >= kSearchRows)
        return;
    m_ownQuery = tSrchQuery();
    m_ownQuery.StartMode = 6;
    m_ownQuery.Interlinear = true;
    m_ownQuery.TrnNr = 0;
    m_ownQuery.FirstRow = quint8(row);
    m_ownQuery.CaseSens = false;
    m_ownQuery.AllRenderings = false;
    m_ownQuery.SRMode = 0;
    m_ownQuery.SearchRangeStart = 0;
    m_ownQuery.SearchRangeEnd = qMax(0, m_intLin.Gs.lastPosition());
    m_query = &m_ownQuery;

    SearchLists.clear();
    TSrchList &list = SearchLists.Lists[0];
    TSrchItem item;
    item.EntryId = entryId;
    item.AltOrdinal[std::size_t(row)] = ordinal;
    list.append(item);
    list.RowFlags[std::size_t(row)] = true;
    list.FirstRow = quint8(row);
    list.sortByEntry();
    SearchLists.RowFlags[std::size_t(row)] = true;
    SearchLists.CellCount = 1;
    VerseSearch(true);
    if (ResultReady)
        ResultReady();
}

qint32 TSearch::FindEntry(int row, const QByteArray &text) const
{
    if (row < 0 || row >= kSearchRows)
        return -1;
    const WordEntryList &list = m_intLin.Entries[std::size_t(row)];
    const qint32 n = qint32(list.size());
    for (qint32 i = 1; i < n; ++i)
        if (equalIgnoringAsciiCase(list.text(i), text))
            return i;
    return n - 1;
}

void TSearch::KeepAllFound()
{
    SearchLists.CellCount = FoundLists.CellCount;
    SearchLists.RowFlags = FoundLists.RowFlags;
    for (int c = 0; c < kMaxWordCells; ++c) {
        if (c < FoundLists.CellCount)
            SearchLists.Lists[std::size_t(c)].assignFrom(FoundLists.Lists[std::size_t(c)]);
        else if (SearchLists.Lists[std::size_t(c)].count() > 0)
            SearchLists.Lists[std::size_t(c)].clear();
    }
}

QString TSearch::StatusText() const
{
    const bool counted = SearchLists.CellCount <= 1 || (m_query && m_query->LogicMode == 2);
    if (counted)
        return QString::number(HitCount) + QStringLiteral(" found in ") +
               QString::number(VerseCount) + QStringLiteral(" verses");
    return QString::number(VerseCount) + QStringLiteral(" verses");
}

} // namespace zep
