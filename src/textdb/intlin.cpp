#include "textdb/intlin.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/version.h"
#include "textdb/chunkfile.h"
#include "textdb/editcommit.h"
#include "textdb/groundstreamfile.h"
#include "textdb/rowtext.h"
#include "textdb/selectorfile.h"

#include <QFile>
#include <QFileInfo>

#include <thread>
#include <vector>

namespace zep {

void TSpecialSlots::note(const QString &fileName, int slot, bool pWhm)
{
    struct Name
    {
        const char *file;
        int TSpecialSlots::*index;
    };
    static const Name names[] = {
        {"TL_KJV.wl", &TSpecialSlots::TL_KJV},
        {"strong.wl", &TSpecialSlots::strong},
        {"Lemma.wl", &TSpecialSlots::Lemma},
        {"Transliteration.wl", &TSpecialSlots::Transliteration},
        {"P_WHM.wl", &TSpecialSlots::P_WHM},
        {"CGTS.wl", &TSpecialSlots::CGTS},
        {"CHES2.wl", &TSpecialSlots::CHES2},
        {"CGES_id.wl", &TSpecialSlots::CGES_id},
    };
    for (const Name &n : names) {
        if (fileName.compare(QLatin1String(n.file), Qt::CaseInsensitive) != 0)
            continue;
        if (n.index == &TSpecialSlots::P_WHM && !pWhm)
            return;
        this->*n.index = slot;
        return;
    }
}

TintLin::TintLin() = default;
TintLin::~TintLin() = default;

void TintLin::setMainText(const QString &name)
{
    MainTextName = name;
    DataDir = InterlinearDir + name + QLatin1Char('/');
    Wl.slot(0).fileName = name + QStringLiteral(".WL0");
}

QString TintLin::slotPath(int slot) const
{
    return DataDir + Wl.slot(slot).fileName;
}

int TintLin::LoadWordList(int slot)
{
    return loadWordList(slot, &CharSource, &CharTarget);
}

int TintLin::loadWordList(int slot, QString *charSource, QString *charTarget)
{
    if (!validLoaded(slot))
        return 6;
    Tsubl &s = Wl.slot(slot);
    QByteArray file;
    if (!isPlainFileName(s.fileName) || !readWholeFile(slotPath(slot), file)) {
        s.clearHeaderFields();
        Entries[size_t(slot)].clear();
        s.count = 0;
        s.capacity = 0;
        return 6;
    }
    const int missing = parseWordListFile(file, s, Entries[size_t(slot)], CharMaps[size_t(slot)],
                                          charSource, charTarget);
    normaliseEntries(slot);
    return missing;
}

int TintLin::LoadWordListHeader(int slot)
{
    return loadWordListHeader(slot, &CharSource, &CharTarget);
}

int TintLin::loadWordListHeader(int slot, QString *charSource, QString *charTarget)
{
    if (!validLoaded(slot))
        return 6;
    Tsubl &s = Wl.slot(slot);
    Entries[size_t(slot)].clear();
    QFile file(slotPath(slot));
    if (!isPlainFileName(s.fileName) || !file.open(QIODevice::ReadOnly)) {
        s.clearHeaderFields();
        s.count = 0;
        s.capacity = 0;
        return 6;
    }
    return readWordListSummary(file, s, CharMaps[size_t(slot)], charSource, charTarget);
}

void TintLin::normaliseEntries(int slot)
{
    if (!validLoaded(slot) || CharMaps[size_t(slot)].isIdentity())
        return;
    // Files written by other programs or older builders may hold marks out of canonical
    // order or decomposed characters the row has a code for; what is compared is canonical.
    const RowTextForm form = RowTextForm::forRow(*this, slot);
    WordEntryList &entries = Entries[size_t(slot)];
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QByteArray canonical = form.normalised(entries.rawText(k));
        if (canonical != entries.text(k))
            entries.setText(k, canonical);
    }
}

int TintLin::LoadSelectors(int slot)
{
    if (!validLoaded(slot))
        return 2;
    tWLxData &sel = Selectors[size_t(slot)];
    sel.clear();
    if (!isPlainFileName(Wl.slot(slot).fileName))
        return 2;
    return readSelectorFile(DataDir + selectorFileName(Wl.slot(slot).fileName), sel);
}

int TintLin::LoadSublinear(int slot)
{
    return loadSublinear(slot, &CharSource, &CharTarget);
}

int TintLin::loadSublinear(int slot, QString *charSource, QString *charTarget)
{
    int result = 0;
    if (LoadSelectors(slot) != 0)
        result |= 1;
    if (loadWordList(slot, charSource, charTarget) != 0)
        result |= 2;
    return result;
}

int TintLin::CheckCompatibility(int slot) const
{
    if (!TWl::validSlot(slot))
        return 0;
    const Tsubl &s = Wl.slot(slot);
    int result = 0;
    for (int i = 0; i < kCompatEntries; ++i) {
        if (s.compat[size_t(i)].isEmpty())
            continue;
        const TCompatEntry e = s.compatEntry(i);
        if (e.code != QByteArray(kCompatibilityCode))
            continue;
        result = 1;
        if (kVersionMajor > e.required.nMajor ||
            (kVersionMajor == e.required.nMajor && kVersionMinor >= e.required.nMinor))
            result = 2;
    }
    return result;
}

int TintLin::ReadHeader(int slot, const QString &dir)
{
    if (!TWl::validSlot(slot))
        return 4;
    Tsubl &s = Wl.slot(slot);
    QByteArray file;
    const QString path = (dir.isEmpty() ? DataDir : dir) + s.fileName;
    TCharMapList scratch;
    TCharMapList &map = validLoaded(slot) ? CharMaps[size_t(slot)] : scratch;
    if (!readWholeFile(path, file)) {
        s.clearHeaderFields();
        return 4;
    }
    return parseWordListHeaderChunks(file, s, map);
}

bool TintLin::RefreshHeaderText(int slot)
{
    if (!validLoaded(slot))
        return false;
    Tsubl &s = Wl.slot(slot);
    s.remap = 0;
    s.rtl = false;
    QByteArray file;
    if (!readWholeFile(slotPath(slot), file))
        return false;
    bool refreshed = false;
    const auto take = [&](const ChunkHeader &h, const QByteArray &payload, bool complete) {
        if (h.tag != kTagHeaderXml)
            return true;
        // An inverted header is left as it is.
        if (h.version != kChunkPlain || !complete)
            return false;
        const QString fileName = s.fileName;
        const WordListHeader parsed = parseWordListHeader(payload);
        s.headerXml = payload;
        applyWordListHeader(parsed, s, CharMaps[size_t(slot)]);
        if (s.id.isEmpty())
            s.id = fileName.section(QLatin1Char('.'), 0, 0);
        refreshed = true;
        return false;
    };
    readChunkFile(file, kTagWordListFile, take);
    return refreshed;
}

void TintLin::RefreshHeaderTexts()
{
    const int n = qMin<int>(Wl.count, kMaxWordLists);
    for (int i = 0; i < n; ++i)
        if (i == 0 || QFileInfo::exists(slotPath(i)))
            RefreshHeaderText(i);
}

bool TintLin::recoverInterruptedSave(const QString &fileName, MessageSink &messages)
{
    const QString selectors = selectorFileName(fileName);
    switch (EditCommit::recover(DataDir, fileName, {fileName, selectors})) {
    case EditCommit::Recovery::Clean:
        return true;
    case EditCommit::Recovery::RolledBack:
        messages.information(QStringLiteral("The last save of ") + fileName +
                             QStringLiteral(" was interrupted. ") + fileName +
                             QStringLiteral(" and ") + selectors +
                             QStringLiteral(" were rolled back to the last complete edit."));
        return true;
    case EditCommit::Recovery::Failed:
        break;
    }
    messages.error(QStringLiteral("The last save of ") + fileName +
                   QStringLiteral(" was interrupted and the previous files could not be put "
                                  "back: ") +
                   DataDir + fileName);
    return false;
}

namespace {

// Why a read word list cannot be used; empty when it can.
QString refusal(bool read, int compatibility, const QString &unread)
{
    QString why;
    if (!read)
        why += unread;
    if (compatibility == 0)
        why += QStringLiteral(" Wrong ZEP version");
    else if (compatibility == 1)
        why += QStringLiteral(" ZEP version to old");
    return why;
}

// A preset slot between its checks and its place in the slot table.
struct PendingSlot
{
    bool read = false;
    int result = 0;
    RecordingMessageSink messages;
    QString charSource;
    QString charTarget;
};

const QString kMainUnread = QStringLiteral(" Could not load the Main text");
const QString kSublinearUnread = QStringLiteral(" Could not load the Sublinear");

} // namespace

bool TintLin::LoadAtStartUp(MessageSink &messages, const std::function<void(int)> &infoLine,
                            WordListDepth depth)
{
    const bool entries = depth == WordListDepth::Entries;
    for (int i = 1; i < kMaxWordLists; ++i) {
        Entries[size_t(i)].clear();
        Selectors[size_t(i)].clear();
    }
    Special = TSpecialSlots();

    if (!isPlainFileName(MainTextName)) {
        messages.error(InterlinearDir + MainTextName +
                       QStringLiteral(" is not a text of the interlinear folder"));
        return false;
    }
    const bool mainRead = (entries ? LoadWordList(0) : LoadWordListHeader(0)) == 0;
    const QString reasons = refusal(mainRead, CheckCompatibility(0), kMainUnread);
    if (!reasons.isEmpty()) {
        messages.error(MainTextName + QStringLiteral(".WL0 ") + reasons);
        return false;
    }
    LastEntry = Wl.slot(0).count - 1;
    if (infoLine)
        infoLine(0);

    const int presetCount = qBound(1, int(Wl.count), kMaxWordLists);
    // The checks of each preset slot, in order; their messages wait for the slot's turn below.
    std::array<PendingSlot, kMaxWordLists> pending;
    for (int j = 1; j < presetCount; ++j) {
        const QString fileName = Wl.slot(j).fileName;
        if (fileName.isEmpty())
            continue;
        // "../WLC/strong.wl" would read, and edits would rewrite, another text's files.
        if (!isPlainFileName(fileName)) {
            pending[size_t(j)].messages.information(InterlinearDir + MainTextName +
                                                    QLatin1Char('/') + fileName +
                                                    QStringLiteral(" is not a file of the "
                                                                   "text's folder"));
            continue;
        }
        if (!recoverInterruptedSave(fileName, pending[size_t(j)].messages))
            continue;
        pending[size_t(j)].read = QFileInfo::exists(DataDir + fileName);
    }
    // The files are read in parallel, each into its own preset slot (the sublinears share
    // nothing while they load).
    {
        std::vector<std::thread> readers;
        for (int j = 1; j < presetCount; ++j) {
            PendingSlot &p = pending[size_t(j)];
            if (p.read)
                readers.emplace_back([this, j, entries, &p] {
                    p.result = entries ? loadSublinear(j, &p.charSource, &p.charTarget)
                                       : loadWordListHeader(j, &p.charSource, &p.charTarget);
                });
        }
        for (std::thread &t : readers)
            t.join();
    }
    int i = 1;
    for (int j = 1; j < presetCount; ++j) {
        PendingSlot &p = pending[size_t(j)];
        for (const RecordingMessageSink::Message &m : std::as_const(p.messages.messages))
            messages.show(m.kind, m.title, m.text);
        if (!p.read)
            continue;
        if (i < j) {
            Wl.slot(i) = Wl.slot(j);
            Entries[size_t(i)] = std::move(Entries[size_t(j)]);
            CharMaps[size_t(i)] = std::move(CharMaps[size_t(j)]);
            Selectors[size_t(i)] = std::move(Selectors[size_t(j)]);
        }
        // The character table of the last file that had a header.
        if (!Wl.slot(i).headerXml.isEmpty()) {
            CharSource = p.charSource;
            CharTarget = p.charTarget;
        }
        const QString fileName = Wl.slot(i).fileName;
        const QString why = refusal(p.result == 0, CheckCompatibility(i), kSublinearUnread);
        if (!why.isEmpty()) {
            messages.information(InterlinearDir + MainTextName + QLatin1Char('/') + fileName + why);
            Entries[size_t(i)].clear();
            Selectors[size_t(i)].clear();
            continue;
        }
        if (infoLine)
            infoLine(i);
        Special.note(fileName, i, Wl.slot(i).pWhm != 0);
        ++i;
    }
    // Slots left over from the preset must not look loaded.
    for (int k = i; k < presetCount; ++k) {
        Wl.slot(k) = Tsubl();
        Entries[size_t(k)].clear();
        Selectors[size_t(k)].clear();
    }
    Wl.count = quint8(i);
    bool anyVisible = false;
    for (int k = 0; k < i; ++k)
        anyVisible = anyVisible || Wl.slot(k).visible;
    if (!anyVisible)
        Wl.slot(0).visible = true;
    if (ReadEditInfoHook)
        ReadEditInfoHook(*this);
    return true;
}

bool TintLin::LoadSlotEntries(int slot, MessageSink &messages)
{
    if (slot < 0 || slot >= Wl.count)
        return false;
    if (slot == 0) {
        const QString reasons = refusal(LoadWordList(0) == 0, CheckCompatibility(0), kMainUnread);
        if (reasons.isEmpty())
            return true;
        messages.error(MainTextName + QStringLiteral(".WL0 ") + reasons);
        return false;
    }
    const QString why =
        refusal(LoadSublinear(slot) == 0, CheckCompatibility(slot), kSublinearUnread);
    if (why.isEmpty())
        return true;
    messages.information(InterlinearDir + MainTextName + QLatin1Char('/') + Wl.slot(slot).fileName +
                         why);
    Entries[size_t(slot)].clear();
    Selectors[size_t(slot)].clear();
    return false;
}

Twlistrec TintLin::GetEntry(int slot, qint32 code) const
{
    if (!validLoaded(slot))
        return {};
    const WordEntryList &e = Entries[size_t(slot)];
    return code >= 0 && code < e.size() ? e.at(code) : Twlistrec();
}

QByteArray TintLin::EntryText(int slot, qint32 code, int step) const
{
    const QByteArrayView text = EntryView(slot, code, step);
    return text.isNull() ? QByteArray() : text.toByteArray();
}

QByteArrayView TintLin::EntryView(int slot, qint32 code, int step) const
{
    if (!validLoaded(slot))
        return {};
    const WordEntryList &e = Entries[size_t(slot)];
    if (code < 0 || code >= e.size())
        return {};
    if (step == kNonEntry || step < 0)
        step = 0;
    m_unique[size_t(slot)] = !(e.flags(code) & 0x20);
    return e.text(e.ringStep(code, step));
}

bool TintLin::EntryUnique(int slot) const
{
    return validLoaded(slot) && m_unique[size_t(slot)];
}

QByteArray TintLin::CellText(int slot, qint32 place) const
{
    if (!validLoaded(slot))
        return {};
    const quint16 code = Gs.at(place);
    if (slot == 0)
        return EntryText(0, code, 0);
    const quint8 sel = Selectors[size_t(slot)].at(place);
    if (sel == kNonEntry)
        return Switches.ShowNonEntries ? EntryText(slot, code, 0) : QByteArray();
    return EntryText(slot, code, sel);
}

bool TintLin::ReadGroundStream()
{
    m_calcpos.clear();
    Tbk_rec header;
    header.testament = testamentOfLetter('-');
    m_calcpos.setHeader(header);
    Gs.clear();
    VariantCaptions.clear();
    Ont.clear();

    QByteArray file;
    if (!isPlainFileName(MainTextName) ||
        !readWholeFile(DataDir + MainTextName + QStringLiteral(".gs"), file))
        return false;
    GroundStreamContent content;
    if (parseGroundStreamFile(file, content) != GroundStreamResult::Ok)
        return false;
    m_calcpos.setBooks(content.books);
    VariantCaptions = content.variantCaptions();
    m_calcpos.setVariantCaptions(VariantCaptions);
    Ont = content.ont;
    Gs.setCodes(content.codes);
    if (content.hasChapters)
        m_calcpos.setChapterRecords(content.chapters);
    return true;
}

QString TintLin::Coverage(const QString &textName) const
{
    QByteArray file;
    if (!isPlainFileName(textName) ||
        !readWholeFile(
            InterlinearDir + textName + QLatin1Char('/') + textName + QStringLiteral(".gs"), file))
        return {};
    GroundStreamContent content;
    if (parseGroundStreamFile(file, content) != GroundStreamResult::Ok)
        return {};
    return content.ont;
}

qint32 TintLin::FindVerse(qint32 start, int verse) const
{
    const qint32 last = Gs.lastPosition();
    qint32 p = qMax<qint32>(start, 0);
    for (; p < last; ++p) {
        const quint16 c = Gs.at(p);
        if (isVerseMarker(c) && int(c) - kVerseMarkerBase == verse)
            return p;
    }
    return qMax<qint32>(last, 0);
}

namespace {
char suffixOf(quint16 info)
{
    const quint8 b = quint8(info & 0xff);
    return b ? char(b) : ' ';
}
} // namespace

TVerseAt TintLin::VerseAt(qint32 position) const
{
    position = qBound<qint32>(0, position, qMax<qint32>(Gs.lastPosition(), 0));
    const qint32 low = qMax<qint32>(position - 1000, 1);
    for (qint32 p = position; p >= low; --p) {
        const quint16 c = Gs.at(p);
        if (isVerseMarker(c))
            return {int(c) - kVerseMarkerBase, suffixOf(Gs.at(p + 1))};
    }
    const qint32 p = qMax<qint32>(position - 1001, 0);
    return {int(Gs.at(p)) - kVerseMarkerBase, suffixOf(Gs.at(p + 1))};
}

void TintLin::verseAt(qint32 position, qint16 &verse, char &suffix) const
{
    const TVerseAt v = VerseAt(position);
    verse = qint16(v.verse);
    suffix = v.suffix;
}

TMoveVerses TintLin::MoveVerses(qint32 position, int n, bool clampToEnd) const
{
    constexpr int kMaxSteps = 9999;
    const qint32 last = Gs.lastPosition();
    TMoveVerses out;
    qint32 found = -1;
    auto result = [&](qint32 p) {
        out.position = p;
        out.verse = int(Gs.at(p)) - kVerseMarkerBase;
        out.suffix = suffixOf(Gs.at(p + 1));
        return out;
    };
    if (last < 0)
        return out;
    position = qBound<qint32>(0, position, last);
    if (n >= 1) {
        int passed = 0;
        qint32 p = position + 1;
        for (int steps = 0; steps < kMaxSteps; ++steps, ++p) {
            if (p > last) {
                if (clampToEnd) {
                    const TVerseAt v = VerseAt(last);
                    return {last, v.verse, v.suffix};
                }
                break;
            }
            if (isVerseMarker(Gs.at(p))) {
                found = p;
                if (++passed == n)
                    break;
            }
        }
    } else {
        const int want = 1 - n;
        int passed = 0;
        qint32 p = position;
        for (int steps = 0; steps < kMaxSteps && p >= 0; ++steps, --p) {
            if (isVerseMarker(Gs.at(p))) {
                found = p;
                if (++passed == want)
                    break;
            }
        }
    }
    if (found < 0) {
        const TVerseAt v = VerseAt(position);
        return {position, v.verse, v.suffix};
    }
    return result(found);
}

TWordNumber TintLin::WordNumber(qint32 position) const
{
    TWordNumber out;
    const qint32 last = Gs.lastPosition();
    if (last < 0)
        return out;
    position = qBound<qint32>(0, position, last);
    // Counting from the verse's marker gives what counting from the text's start gives: a
    // word's visibility depends only on the codes since the word before it.
    qint32 start = position;
    while (start > 0 && !isVerseMarker(Gs.at(start)))
        --start;
    TGndStream walk(Gs, Switches);
    walk.Start = start;
    walk.End = last;
    walk.Prepare();
    out.verse = isVerseMarker(Gs.at(start)) ? int(Gs.at(start)) - kVerseMarkerBase : 1;
    while (walk.Next()) {
        if (walk.WordPos > position)
            break;
        if (walk.NewVerse && walk.VersePos != start)
            break;
        out.verse = walk.Verse;
        ++out.word;
    }
    return out;
}

QString TintLin::PassageLabel(qint32 position)
{
    m_calcpos.setPosition(position);
    const TWordNumber w = WordNumber(position);
    return m_calcpos.Bks() + QLatin1Char(' ') + QString::number(m_calcpos.Chapter()) +
           QLatin1Char(':') + QString::number(w.verse) + QLatin1Char('.') + QString::number(w.word);
}

QList<qint32> TintLin::UsageCounts(int slot) const
{
    QList<qint32> counts;
    if (!validLoaded(slot))
        return counts;
    const WordEntryList &e = Entries[size_t(slot)];
    counts.fill(0, e.size());
    if (Gs.lastPosition() < 0)
        return counts;
    TGndStream walk(Gs, Switches);
    walk.Start = 0;
    walk.End = Gs.lastPosition();
    walk.Prepare();
    while (walk.Next()) {
        const qint32 code = walk.Code;
        if (code >= e.size())
            continue;
        int step = 0;
        if (slot > 0) {
            const quint8 sel = Selectors[size_t(slot)].at(walk.WordPos);
            if (sel == kNonEntry && !Switches.ShowNonEntries)
                continue;
            step = sel == kNonEntry ? 0 : sel;
        }
        ++counts[e.ringStep(code, step)];
    }
    return counts;
}

} // namespace zep
