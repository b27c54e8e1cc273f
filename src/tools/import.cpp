#include "tools/import.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/workcontrol.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"
#include "textdb/sublinearedit.h"

#include <QDir>
#include <QFileInfo>

namespace zep {

namespace {

void swapLetters(QByteArray &w, char a, char b)
{
    for (char &c : w) {
        if (c == a)
            c = b;
        else if (c == b)
            c = a;
    }
}

QByteArray chopTrailingBlanks(QByteArray s)
{
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    return s;
}

} // namespace

QByteArray comparableWord(QByteArray word, const TImportOptions &o)
{
    if (o.qyConv)
        swapLetters(word, 'q', 'y');
    if (o.xcConv)
        swapLetters(word, 'x', 'c');
    word = chopTrailingBlanks(word);
    if (o.endVtoS && word.endsWith('v'))
        word.back() = 's';
    return word;
}

QString reportPosition(const TImportPos &p)
{
    return QStringLiteral("%1%2%3%4")
        .arg(p.book, -6)
        .arg(p.chapter, 4)
        .arg(p.verse, 4)
        .arg(p.cell, 4);
}

int importTargetSlot(const TintLin &lin, const QString &expFileName)
{
    for (int s = 1; s < lin.Wl.count && s < kMaxWordLists; ++s)
        if (exportFileName(lin.Wl.slot(s).fileName).compare(expFileName, Qt::CaseInsensitive) == 0)
            return s;
    return 1;
}

SublinearImporter::SublinearImporter(TintLin &lin, SublinearEditor &editor, MessageSink &messages)
    : m_lin(lin), m_editor(editor), m_messages(messages)
{
}

void SublinearImporter::say(const QString &line)
{
    if (reportLine)
        reportLine(line);
}

void SublinearImporter::remark(const TImportPos &pos, const QString &text, bool inArea,
                               const QString &areaSeparator)
{
    m_fileLines.append(QStringLiteral("%1\t%2\t%3\t%4\t")
                           .arg(pos.book)
                           .arg(pos.chapter)
                           .arg(pos.verse)
                           .arg(pos.cell) +
                       text);
    if (inArea)
        say(reportPosition(pos) + areaSeparator + text);
}

bool SublinearImporter::parseLines(const QByteArray &bytes, QString &fault)
{
    m_lines.clear();
    if (bytes.contains('\0')) {
        fault = QStringLiteral("not a text file");
        return false;
    }
    bool offsetOk = false;
    const int offset = options.bookOffset.trimmed().toInt(&offsetOk);
    const QList<QByteArray> raw = bytes.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        const std::optional<TImportPos> pos = parseImportPos(f);
        if (f.size() < 6 || !pos) {
            fault = QStringLiteral("line %1").arg(i + 1);
            return false;
        }
        Line l;
        l.pos = *pos;
        l.pos.book = offsetOk ? l.pos.book + offset : 0;
        l.word = f[4];
        l.value = f[5];
        m_lines.append(l);
    }
    return true;
}

bool SublinearImporter::Init(const QString &filePath)
{
    m_open = false;
    const QFileInfo info(filePath);
    QByteArray bytes;
    QString error;
    QString fault;
    if (!readWholeFile(filePath, bytes, &error)) {
        m_messages.error(QStringLiteral("Open Error ") + filePath);
        return false;
    }
    if (!parseLines(bytes, fault)) {
        m_messages.error(QStringLiteral("Not an export file (") + fault + QStringLiteral("): ") +
                         filePath);
        return false;
    }
    if (slot < 1 || slot >= m_lin.Wl.count) {
        m_messages.error(QStringLiteral("No sublinear to import into."));
        return false;
    }
    m_corrections.clear();
    const QString correctionPath = info.dir().filePath(QStringLiteral("correction_in.txt"));
    QByteArray corrections;
    if (QFileInfo::exists(correctionPath) && readWholeFile(correctionPath, corrections))
        m_corrections = parseCorrections(corrections);
    m_reportPath = info.dir().filePath(QStringLiteral("correction_") + info.fileName() +
                                       QStringLiteral(".txt"));
    m_fileLines.clear();
    // The report is written whole by Stop; a cancelled import leaves the earlier one.
    m_nextCorrection = 0;
    m_pending.reset();
    m_lostTrack = false;
    m_next = 0;
    m_lastVerse.reset();
    m_cells.clear();
    m_cellOffset = m_correctionSkip = m_nextVerseSkip = m_mismatch = 0;
    m_lastImported = 0;
    m_before = Snapshot{
        m_lin.Entries[size_t(slot)], m_lin.Selectors[size_t(slot)].bytes, m_lin.Wl.slot(slot),
        slot < m_lin.WlCommitted.count ? m_lin.WlCommitted.slot(slot).editCount : 0};
    m_lin.BatchMode = true;
    m_editor.resetSaved();
    m_editor.holdLog();
    m_open = true;
    return true;
}

bool SublinearImporter::enterVerse(const TImportPos &pos)
{
    m_cells.clear();
    m_versePos = 0;
    TCalcpos &table = m_lin.Calcpos();
    if (pos.book < 1 || pos.book > table.bookCount() || pos.chapter < 1 || pos.chapter > 255 ||
        pos.verse < 0 || pos.verse > 535)
        return false;
    TPassageRef ref;
    ref.Bks = table.book(pos.book).Code;
    ref.Chapter = quint8(pos.chapter);
    ref.Verse = qint16(pos.verse);
    if (!table.BookKnown(ref))
        return false;
    qint32 p = PositionOf(table, m_lin, ref);
    const qint32 last = m_lin.Gs.lastPosition();
    while (p > 0 && p <= last && m_lin.Gs.at(p) < kVerseMarkerBase)
        --p;
    if (p < 0 || p > last || VerseIdAt(m_lin, p) != TVerseId{pos.book, pos.chapter, pos.verse})
        return false;
    m_versePos = p;
    m_cells = VerseCells(m_lin, p, switches);
    return true;
}

qint32 SublinearImporter::wordAfter(qint32 position) const
{
    const qint32 last = m_lin.Gs.lastPosition();
    for (qint32 p = position + 1; p <= last; ++p)
        if (m_lin.Gs.at(p) <= kLastWordCode)
            return p;
    return last + 1;
}

bool SublinearImporter::ProcessLine()
{
    if (!m_open || m_lostTrack || m_next >= m_lines.size())
        return false;
    const bool firstLine = m_next == 0;
    Line line = m_lines[m_next++];
    m_pos = line.pos;
    if (options.oldTags && oldTagConverter)
        line.value = oldTagConverter(line.value);

    // Correction file.
    bool force = false;
    if (firstLine)
        while (m_nextCorrection < m_corrections.size() &&
               m_corrections[m_nextCorrection].pos < line.pos)
            ++m_nextCorrection;
    if (!m_pending && m_nextCorrection < m_corrections.size())
        m_pending = m_corrections[m_nextCorrection++];
    if (m_pending && m_pending->pos < line.pos) {
        const TImportPos &p = line.pos;
        say(QStringLiteral("%1 %2 %3 %4").arg(p.book).arg(p.chapter).arg(p.verse).arg(p.cell) +
            QStringLiteral("   lost track of correction file."));
        m_fileLines.append(
            QStringLiteral("%1\t%2\t%3\t%4").arg(p.book).arg(p.chapter).arg(p.verse).arg(p.cell) +
            QStringLiteral("   lost track of correction file."));
        m_lostTrack = true;
        return false;
    }
    if (m_pending && m_pending->pos == line.pos) {
        const TCorrection c = *m_pending;
        m_pending.reset();
        switch (c.kind) {
        case TCorrection::Force:
            force = true;
            break;
        case TCorrection::Skip:
            return true;
        case TCorrection::SkipAndShift:
            ++m_nextVerseSkip;
            return true;
        case TCorrection::MoveTo:
            line.pos = c.target;
            break;
        case TCorrection::Unknown:
            break;
        }
    }

    if (!m_lastVerse || !m_lastVerse->sameVerse(line.pos)) {
        m_lastVerse = line.pos;
        m_cellOffset = 0;
        m_mismatch = 0;
        m_correctionSkip = m_nextVerseSkip;
        m_nextVerseSkip = 0;
        enterVerse(line.pos);
    }

    // A hyphen line of the export carries nothing to import.
    if (line.word == "=" && line.value == "=")
        return true;

    if (options.skipSplit1) {
        if (line.word.startsWith('-')) {
            line.word.remove(0, 1);
        } else {
            const qsizetype hyphens = line.word.count('-');
            if (hyphens == 1) {
                const qsizetype at = line.word.indexOf('-');
                const QByteArray v = chopTrailingBlanks(line.value);
                importWord(line.pos, line.word.left(at), v.isEmpty() ? v : v + '-', force, 1);
                ++m_cellOffset;
                importWord(line.pos, line.word.mid(at + 1), v.isEmpty() ? v : '-' + v, force, 2);
                return true;
            }
            if (hyphens > 1) {
                m_cellOffset += int(hyphens);
                return true;
            }
        }
    }
    if (options.skipSplit2) {
        const int target = line.pos.cell + m_cellOffset + m_correctionSkip;
        for (int t : {target, target + 1}) {
            if (t >= 1 && t <= m_cells.size() && isHyphenCell(m_lin, m_cells[t - 1])) {
                ++m_cellOffset;
                return true;
            }
        }
    }
    importWord(line.pos, line.word, line.value, force, 0);
    return true;
}

void SublinearImporter::importWord(const TImportPos &pos, const QByteArray &fileWord,
                                   const QByteArray &value, bool force, int pairPart)
{
    const int target = pos.cell + m_cellOffset + m_correctionSkip;
    if (m_correctionSkip > 0)
        remark(pos, QStringLiteral("[Correction Skip=%1]").arg(m_correctionSkip));

    const bool validCell =
        target >= 1 && target <= m_cells.size() && m_cells[target - 1].kind == TExpCell::Word;
    const qint32 place = validCell ? m_cells[target - 1].position : 0;
    const quint32 entry = validCell ? m_cells[target - 1].code : 65535u;
    const qint32 lastWord = m_lin.Gs.lastPosition();
    if (!validCell || entry > kLastWordCode || place < 1 || place > lastWord) {
        say(reportPosition(pos) + QStringLiteral("  wlindex=%1  posBegScrn=%2  twd=%3  maxGCI=%4")
                                      .arg(entry)
                                      .arg(m_versePos)
                                      .arg(target)
                                      .arg(lastWord));
        remark(pos, QStringLiteral("???"), false);
        return;
    }
    if (pairPart != 2 && m_lastImported > 0) {
        const qint32 skipped = place - wordAfter(m_lastImported);
        if (skipped > 0)
            remark(pos, QStringLiteral("[Skip %1]").arg(skipped));
    }

    const QByteArray textWord = m_lin.EntryText(0, entry, 0);
    const QByteArray fileCompared = comparableWord(fileWord, options);
    const bool same = fileCompared.toLower() == chopTrailingBlanks(textWord).toLower();
    if (!same && options.orgTextCheck && !force) {
        ++m_mismatch;
        if (options.nextIfNoWord)
            --m_cellOffset;
        remark(pos, QStringLiteral("[%1]  ").arg(m_mismatch) + QString::fromLatin1(fileWord) +
                        QStringLiteral("  ") + QString::fromLatin1(textWord));
        return;
    }
    const QByteArray v = chopTrailingBlanks(value);
    if (v.isEmpty()) {
        if (!options.reportEmpty)
            remark(pos, QStringLiteral("[leeg]"), true, QStringLiteral("  "));
        // The word is in the file (it has no rendering): the next one follows it, not a gap.
        m_lastImported = place;
        return;
    }
    TEditCell cell;
    cell.sublinear = slot;
    cell.place = place;
    cell.code = entry;
    cell.selector = m_lin.Selectors[size_t(slot)].at(place);
    if ((m_lin.CellText(slot, place) != v || cell.selector == kNonEntry) &&
        m_editor.SetCellText(cell, v) < 0) {
        // The ring is full or the text too long: say so instead of passing it silently.
        remark(pos, QStringLiteral("[refused]  ") + QString::fromLatin1(v));
        return;
    }
    m_lastImported = place;
    if (pairPart == 2)
        remark(pos, QStringLiteral("[--]  ") + QString::fromLatin1(fileWord) +
                        QStringLiteral("  ") + QString::fromLatin1(textWord));
    m_mismatch = 0;
}

bool SublinearImporter::Stop(bool broken)
{
    if (!m_open)
        return false;
    m_open = false;
    m_lin.BatchMode = false;
    m_before.reset();
    bool ok = m_editor.releaseLog();
    ok = m_editor.saveSublinear(slot) && ok;
    QByteArray report;
    for (const QString &l : std::as_const(m_fileLines))
        report += l.toLatin1() + "\r\n";
    QString error;
    if (!writeFileAtomically(m_reportPath, report, &error)) {
        m_messages.error(QStringLiteral("Write Error ") + m_reportPath);
        ok = false;
    }
    if (broken)
        say(QStringLiteral("BREAK!"));
    say(QStringLiteral("Ready."));
    return ok;
}

void SublinearImporter::Cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_lin.BatchMode = false;
    m_editor.discardLog();
    if (m_before) {
        m_lin.Entries[size_t(slot)] = m_before->entries;
        m_lin.Selectors[size_t(slot)].bytes = m_before->selectors;
        m_lin.Wl.slot(slot) = m_before->slot;
        if (slot < m_lin.WlCommitted.count &&
            m_lin.WlCommitted.slot(slot).fileName == m_before->slot.fileName)
            m_lin.WlCommitted.slot(slot).editCount = m_before->committedEditCount;
        m_before.reset();
    }
    say(cancelledNothingChanged());
}

bool SublinearImporter::Run(const QString &filePath, const std::function<bool()> &keepGoing)
{
    say(QStringLiteral("Input file : ") + QFileInfo(filePath).fileName());
    say(QStringLiteral("importing..."));
    if (!Init(filePath))
        return false;
    bool broken = false;
    while (ProcessLine()) {
        if (keepGoing && !keepGoing()) {
            broken = true;
            break;
        }
    }
    return Stop(broken) && !m_lostTrack;
}

} // namespace zep
