#include "textdb/sublinearedit.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "textdb/editcommit.h"
#include "textdb/editlog.h"
#include "textdb/gndstream.h"
#include "textdb/intlin.h"
#include "textdb/selectorfile.h"
#include "textdb/wordlistwriter.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace zep {

namespace {

constexpr quint8 kFollows = 0x20;

} // namespace

int TSubList::find(const QByteArray &text) const
{
    for (int i = 0; i < itemCount; ++i)
        if (items[size_t(i)].text == text)
            return i;
    return -1;
}

bool TSubList::addItem(const QByteArray &text)
{
    if (itemCount >= kMaxRingItems)
        return false;
    const size_t i = itemCount;
    items[i] = {text, 0, quint8(i)};
    links[i] = 0;
    flags[i] = 0;
    ++itemCount;
    items[size_t(itemCount)] = {};
    links[size_t(itemCount)] = 0;
    return true;
}

void TSubList::resetRemap()
{
    for (size_t i = 0; i < remap.size(); ++i)
        remap[i] = quint8(i);
}

SublinearEditor::SublinearEditor(TintLin &intLin, MessageSink &messages)
    : now([] { return QDateTime::currentDateTime(); }), m_lin(intLin), m_messages(messages)
{
}

bool SublinearEditor::validSublinear(int slot) const
{
    return slot >= 1 && slot < kMaxWordLists && slot < m_lin.Wl.count;
}

// The entries of the form's ring in ring order, starting at the form's own entry. A damaged
// ring (a link out of range or into a loop that misses the start) ends where it goes wrong.
QList<qint32> SublinearEditor::ringPositions(int slot, qint32 code) const
{
    QList<qint32> out;
    const WordEntryList &e = m_lin.Entries[size_t(slot)];
    if (code < 0 || code >= e.size())
        return out;
    qint32 k = code;
    while (out.size() < kMaxRingItems) {
        out.append(k);
        const qint32 next = e.link(k);
        if (next == code || next == 0 || next < 0 || next >= e.size() || out.contains(next))
            break;
        k = next;
    }
    return out;
}

bool SublinearEditor::CollectRing(TSubList &sublist) const
{
    sublist.itemCount = 0;
    sublist.items[0] = {};
    sublist.links[0] = 0;
    sublist.resetRemap();
    if (!validSublinear(sublist.sublinear))
        return false;
    const WordEntryList &e = m_lin.Entries[size_t(sublist.sublinear)];
    const QList<qint32> ring = ringPositions(sublist.sublinear, sublist.code);
    if (ring.isEmpty())
        return false;
    for (int i = 0; i < ring.size(); ++i) {
        const Twlistrec r = e.at(ring[i]);
        sublist.items[size_t(i)] = {r.text, 0, quint8(i)};
        sublist.links[size_t(i)] = r.link;
        sublist.flags[size_t(i)] = r.flags;
    }
    sublist.itemCount = quint8(ring.size());
    sublist.items[size_t(ring.size())] = {};
    sublist.links[size_t(ring.size())] = 0;
    sublist.flags[size_t(ring.size())] = 0;
    return true;
}

bool SublinearEditor::ApplyRing(TSubList &sublist)
{
    const int s = sublist.sublinear;
    const int n = sublist.itemCount;
    if (!validSublinear(s) || n < 1 || n > kMaxRingItems)
        return false;
    for (int i = 0; i < n; ++i)
        if (sublist.items[size_t(i)].text.size() > kMaxEntryText)
            return false;
    const QList<qint32> ring = ringPositions(s, sublist.code);
    if (ring.isEmpty())
        return false;

    WordEntryList &e = m_lin.Entries[size_t(s)];
    Tsubl &slot = m_lin.Wl.slot(s);
    QList<qint32> target;
    for (int i = 0; i < n; ++i) {
        if (i < ring.size()) {
            target.append(ring[i]);
            continue;
        }
        const qint32 index = qint32(e.size());
        while (index > slot.capacity)
            slot.capacity += 100;
        e.append(Twlistrec{});
        target.append(index);
    }
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const Twlistrec r{quint8(last ? 0 : kFollows), last ? sublist.code : target[i + 1],
                          sublist.items[size_t(i)].text};
        e.set(target[i], r);
        sublist.links[size_t(i)] = r.link;
        sublist.flags[size_t(i)] = r.flags;
    }
    // Entries the shorter ring no longer uses become empty rings of one, so nothing can reach
    // back into the form's ring through them. Entries of other forms are never touched.
    const qint32 forms = qint32(m_lin.Entries[0].size());
    for (int i = n; i < ring.size(); ++i)
        if (ring[i] >= forms)
            e.set(ring[i], {0, ring[i], {}});
    slot.count = qint32(e.size());
    noteEdit(s);
    return true;
}

void SublinearEditor::noteEdit(int s)
{
    Tsubl &slot = m_lin.Wl.slot(s);
    TDataBlock d = slot.data();
    d.dateModify = toStoredDateTime(now());
    slot.setData(d);
    ++slot.editCount;
    // The bookkeeping is written at exit from the committed table: keep its count in step.
    if (s < m_lin.WlCommitted.count && m_lin.WlCommitted.slot(s).fileName == slot.fileName)
        m_lin.WlCommitted.slot(s).editCount = slot.editCount;
}

void SublinearEditor::SortRing(TSubList &sublist)
{
    const int n = sublist.itemCount;
    if (n <= 1)
        return;
    struct Row
    {
        Twcs item;
        qint32 link;
        quint8 flags;
        int oldIndex;
    };
    QList<Row> rows;
    for (int i = 0; i < n; ++i)
        rows.append(
            {sublist.items[size_t(i)], sublist.links[size_t(i)], sublist.flags[size_t(i)], i});
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        if (a.item.count != b.item.count)
            return a.item.count > b.item.count;
        return a.item.text.compare(b.item.text, Qt::CaseInsensitive) < 0;
    });
    qint32 current = sublist.current;
    for (int i = 0; i < n; ++i) {
        const Row &r = rows[i];
        sublist.items[size_t(i)] = r.item;
        sublist.links[size_t(i)] = r.link;
        sublist.flags[size_t(i)] = r.flags;
        sublist.remap[r.item.firstNumber] = quint8(i);
        if (sublist.current == r.oldIndex)
            current = i;
    }
    sublist.current = current;
}

qint32 SublinearEditor::CountPlaces(TSubList &sublist, bool countNonEntriesAsDefault) const
{
    for (auto &item : sublist.items)
        item.count = 0;
    const int s = sublist.sublinear;
    if (!validSublinear(s) || sublist.itemCount < 1 || m_lin.Gs.lastPosition() < 0)
        return 0;
    const tWLxData &sel = m_lin.Selectors[size_t(s)];
    TGndStream walk(m_lin.Gs, m_lin.Switches);
    walk.Start = 0;
    walk.End = m_lin.Gs.lastPosition();
    walk.Prepare();
    qint32 total = 0;
    while (walk.Next()) {
        if (qint32(walk.Code) != sublist.code)
            continue;
        int item = sel.at(walk.WordPos);
        if (item == kNonEntry) {
            if (!countNonEntriesAsDefault)
                continue;
            item = 0;
        }
        // A selector past the ring's end shows the ring's last member.
        item = qMin(item, sublist.itemCount - 1);
        quint16 &c = sublist.items[size_t(item)].count;
        if (c < 0xFFFF)
            ++c;
        ++total;
    }
    return total;
}

void SublinearEditor::RemapPlaces(const TSubList &sublist, qint32 from, qint32 to)
{
    const int s = sublist.sublinear;
    if (!validSublinear(s))
        return;
    tWLxData &sel = m_lin.Selectors[size_t(s)];
    from = qMax<qint32>(from, 0);
    to = qMin<qint32>(to, qMin(m_lin.Gs.lastPosition(), sel.size() - 1));
    for (qint32 p = from; p <= to; ++p) {
        if (qint32(m_lin.Gs.at(p)) != sublist.code)
            continue;
        const quint8 v = sel.at(p);
        if (v != kNonEntry)
            sel.set(p, sublist.remap[v]);
    }
}

int SublinearEditor::ApplyEdit(TSubList &sublist, const TEditGrid &grid, bool remap)
{
    QList<QByteArray> texts = grid.texts;
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    if (texts.isEmpty() || texts.size() > kMaxRingItems) {
        m_messages.warning(QStringLiteral("A word can have 1 to %1 renderings").arg(kMaxRingItems));
        return -1;
    }
    for (const QByteArray &t : texts) {
        if (t.size() > kMaxEntryText) {
            m_messages.warning(
                QStringLiteral("A rendering can be at most %1 characters long").arg(kMaxEntryText));
            return -1;
        }
    }
    const int collected = sublist.itemCount;
    for (int i = 0; i < texts.size(); ++i) {
        Twcs &item = sublist.items[size_t(i)];
        if (i >= collected)
            item = {QByteArray(), 0, quint8(i)};
        item.text = texts[i];
    }
    sublist.itemCount = quint8(texts.size());
    sublist.items[size_t(texts.size())] = {};
    if (!ApplyRing(sublist))
        return -1;
    const int s = sublist.sublinear;
    if (remap)
        RemapPlaces(sublist, 0, m_lin.Gs.lastPosition());
    sublist.current = qBound(0, grid.selectedRow, int(sublist.itemCount) - 1);
    m_lin.Selectors[size_t(s)].set(grid.place, quint8(sublist.current));
    if (!m_lin.BatchMode)
        saveSublinear(s);
    return sublist.current;
}

int SublinearEditor::SetCellText(TEditCell &cell, const QByteArray &text)
{
    TSubList sublist;
    sublist.sublinear = cell.sublinear;
    sublist.code = cell.code;
    if (!CollectRing(sublist) || qint32(m_lin.Gs.at(cell.place)) != cell.code)
        return -1;
    if (text.size() > kMaxEntryText) {
        m_messages.warning(
            QStringLiteral("A rendering can be at most %1 characters long").arg(kMaxEntryText));
        return -1;
    }
    const QByteArray oldText = cell.selector == kNonEntry
                                   ? QByteArray()
                                   : m_lin.EntryText(cell.sublinear, cell.code, cell.selector);
    // A ring of one empty entry has no renderings yet: the first one takes its place.
    if (sublist.itemCount == 1 && sublist.items[0].text.isEmpty())
        sublist.itemCount = 0;

    const bool batch = m_lin.BatchMode;
    QByteArray action;
    int index = sublist.find(text);
    if (index >= 0) {
        action = batch ? EditLog::SelectedInBatch : EditLog::Selected;
        // Another rendering chosen is an edit for the backup as much as a new one.
        if (quint8(index) != cell.selector)
            noteEdit(cell.sublinear);
    } else {
        if (!sublist.addItem(text)) {
            m_messages.warning(
                QStringLiteral("A word can have at most %1 renderings").arg(kMaxRingItems));
            return -1;
        }
        if (!ApplyRing(sublist))
            return -1;
        index = sublist.itemCount - 1;
        action = batch ? EditLog::AddedInBatch : EditLog::Added;
    }
    m_lin.Selectors[size_t(cell.sublinear)].set(cell.place, quint8(index));
    cell.selector = quint8(index);
    Log(cell.sublinear, cell.place, QString(), action, oldText, text);
    return index;
}

void SublinearEditor::SetSelectorRange(int sublinear, qint32 from, qint32 to, bool nonEntry)
{
    if (!validSublinear(sublinear))
        return;
    tWLxData &sel = m_lin.Selectors[size_t(sublinear)];
    from = qMax<qint32>(from, 0);
    to = qMin<qint32>(to, sel.size() - 1);
    for (qint32 p = from; p <= to; ++p)
        sel.set(p, nonEntry ? kNonEntry : 0);
}

int SublinearEditor::AcceptDefaults(int sublinear, const QList<qint32> &places)
{
    if (!validSublinear(sublinear))
        return 0;
    tWLxData &sel = m_lin.Selectors[size_t(sublinear)];
    int changed = 0;
    for (const qint32 place : places) {
        const quint16 code = m_lin.Gs.at(place);
        if (!isWordCode(code) || place < 0 || place >= sel.size() || sel.at(place) != kNonEntry)
            continue;
        sel.set(place, 0);
        ++changed;
        Log(sublinear, place, m_lin.PassageLabel(place), EditLog::AcceptedDefault,
            m_lin.EntryText(sublinear, code, 0), QByteArray());
    }
    if (changed > 0)
        saveSublinear(sublinear);
    return changed;
}

bool SublinearEditor::CreateSublinear(const QString &name, quint8 selectorValue)
{
    // The name comes from the user: it must stay a file in the data directory.
    if (!isPlainFileName(name)) {
        m_messages.warning(QStringLiteral("Not a valid sublinear name: ") + name);
        return false;
    }
    const QString fileName = name + QStringLiteral(".wl");
    const QString wlPath = m_lin.DataDir + fileName;
    if (QFileInfo::exists(wlPath))
        return false;

    tWLxData selectors;
    selectors.bytes = QByteArray(qMax(0, m_lin.Gs.size()), char(selectorValue));
    Tsubl slot;
    slot.fileName = fileName;
    QList<Twlistrec> entries;
    const double stamp = toStoredDateTime(now());
    emptyWordList(int(m_lin.Entries[0].size()), stamp, slot, entries);
    // The selector file first: a sublinear counts as present only once its word list is.
    return commitFiles(fileName, {{selectorFileName(fileName), encodeSelectorFile(selectors)},
                                  {fileName, encodeWordList(slot, entries, stamp)}});
}

bool SublinearEditor::Log(int slot, qint32 place, const QString &label, const QByteArray &action,
                          const QByteArray &oldText, const QByteArray &newText)
{
    if (!validSublinear(slot))
        return false;
    const QString path = EditLog::logPath(m_lin.DataDir, m_lin.Wl.slot(slot).fileName);
    const QByteArray line = EditLog::formatLine(now(), place, label, action, oldText, newText);
    if (m_holdLog) {
        m_heldLines.append({path, line});
        return true;
    }
    if (EditLog::append(path, line))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + path);
    m_allSaved = false;
    return false;
}

void SublinearEditor::holdLog()
{
    m_holdLog = true;
    m_heldLines.clear();
}

bool SublinearEditor::releaseLog()
{
    m_holdLog = false;
    QList<QPair<QString, QByteArray>> lines = std::exchange(m_heldLines, {});
    // One write per run of lines for the same log.
    QList<QPair<QString, QByteArray>> runs;
    for (auto &[path, line] : lines) {
        if (!runs.isEmpty() && runs.last().first == path)
            runs.last().second += line;
        else
            runs.append({path, std::move(line)});
    }
    for (const auto &[path, text] : std::as_const(runs)) {
        if (!EditLog::append(path, text)) {
            m_messages.error(QStringLiteral("Write Error ") + path);
            m_allSaved = false;
            return false;
        }
    }
    return true;
}

void SublinearEditor::discardLog()
{
    m_holdLog = false;
    m_heldLines.clear();
}

bool SublinearEditor::commitFiles(const QString &wordListName, const QList<EditCommit::File> &files)
{
    for (const EditCommit::File &f : files) {
        // An empty image is never a valid word list or selector file.
        if (f.data.isEmpty()) {
            m_messages.error(QStringLiteral("Write Error ") + m_lin.DataDir + f.name);
            m_allSaved = false;
            return false;
        }
    }
    QString failed;
    if (EditCommit::commit(m_lin.DataDir, wordListName, files, &failed))
        return true;
    m_messages.error(QStringLiteral("Write Error ") + failed);
    m_allSaved = false;
    return false;
}

bool SublinearEditor::saveSublinear(int slot)
{
    if (!validSublinear(slot))
        return false;
    Tsubl &s = m_lin.Wl.slot(slot);
    const double stamp = toStoredDateTime(now());
    // The word list first: a kill between the renames leaves a new ring with old selectors,
    // which the next start rolls back.
    if (!commitFiles(
            s.fileName,
            {{s.fileName, encodeWordList(s, m_lin.Entries[size_t(slot)], stamp)},
             {selectorFileName(s.fileName), encodeSelectorFile(m_lin.Selectors[size_t(slot)])}}))
        return false;
    TDataBlock d = s.data();
    d.dateModify = stamp;
    s.setData(d);
    return true;
}

} // namespace zep
