#include "tools/export.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "core/workcontrol.h"
#include "textdb/fileutil.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

#include <QDir>

namespace zep {

QList<TExpCell> VerseCells(const TintLin &lin, qint32 markerPosition,
                           const ExportLayoutSwitches &sw)
{
    QList<TExpCell> cells;
    const qint32 last = lin.Gs.lastPosition();
    if (markerPosition < 0 || markerPosition > last || !isVerseMarker(lin.Gs.at(markerPosition)))
        return cells;
    cells.append({TExpCell::Verse, markerPosition, lin.Gs.at(markerPosition)});
    std::array<bool, 5> pendingVariants{};
    bool variantPending = false;
    for (qint32 p = markerPosition + 1; p <= last; ++p) {
        const quint16 c = lin.Gs.at(p);
        if (isVerseMarker(c))
            break;
        if (c <= kLastWordCode) {
            bool shown = true;
            if (variantPending) {
                shown = false;
                for (size_t v = 0; v < 5; ++v)
                    shown = shown || (pendingVariants[v] && sw.variantBool[v]);
            }
            if (shown)
                cells.append({TExpCell::Word, p, c});
            pendingVariants = {};
            variantPending = false;
        } else if ((c == 64002 && sw.variantBool[0] && sw.variantSigns) ||
                   (c == 64003 && sw.variantSigns) ||
                   (c == 64001 && sw.variantBool[1] && sw.variantSigns) ||
                   (c >= 64010 && c <= 64015 && sw.toggles)) {
            cells.append({TExpCell::Sign, p, c});
        } else if (c >= kFirstVariant && c <= kLastVariant) {
            pendingVariants[size_t(c - kFirstVariant)] = true;
            variantPending = true;
        }
    }
    return cells;
}

bool isHyphenCell(const TintLin &lin, const TExpCell &cell)
{
    return cell.kind == TExpCell::Word && cell.code > 0 && lin.EntryText(0, cell.code, 0) == "-";
}

TVerseId VerseIdAt(TintLin &lin, qint32 markerPosition)
{
    const TPassageRef p = PassageAt(lin.Calcpos(), lin, markerPosition);
    return {p.Bnr, p.Chapter, p.Verse};
}

QList<qint32> VerseMarkersInRange(TintLin &lin, const TPassageRef &from, const TPassageRef &to)
{
    QList<qint32> out;
    TCalcpos &table = lin.Calcpos();
    if (!table.BookKnown(from) || !table.BookKnown(to) || table.Later(from, to))
        return out;
    qint32 p = PositionOf(table, lin, from);
    const qint32 end = PositionOf(table, lin, to);
    const qint32 last = lin.Gs.lastPosition();
    // Start on the marker at or before the start position.
    while (p > 0 && p <= last && !isVerseMarker(lin.Gs.at(p)))
        --p;
    for (; p >= 0 && p <= end && p <= last; ++p)
        if (isVerseMarker(lin.Gs.at(p)))
            out.append(p);
    return out;
}

QString exportFileName(const QString &sublinearFileName)
{
    const qsizetype dot = sublinearFileName.indexOf(u'.');
    return (dot < 0 ? sublinearFileName : sublinearFileName.left(dot)) + QStringLiteral(".exp");
}

InterlinearExporter::InterlinearExporter(TintLin &lin, MessageSink &messages)
    : m_lin(lin), m_messages(messages)
{
}

QByteArray InterlinearExporter::exportText(int slot, const QList<qint32> &markers,
                                           WorkControl *control, int doneBefore, int total) const
{
    QByteArray out;
    if (slot < 1 || slot >= kMaxWordLists)
        return out;
    if (total <= 0)
        total = int(markers.size());
    int done = doneBefore;
    for (qint32 marker : markers) {
        if (control && !control->step(total > 0 ? ++done * 100 / total : 100))
            return {};
        const TVerseId id = VerseIdAt(m_lin, marker);
        const QList<TExpCell> cells = VerseCells(m_lin, marker, switches);
        const QByteArray head = QByteArray::number(id.book) + '\t' +
                                QByteArray::number(id.chapter) + '\t' +
                                QByteArray::number(id.verse) + '\t';
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const TExpCell &c = cells[i];
            if (c.kind != TExpCell::Word)
                continue;
            const QByteArray number = QByteArray::number(i + 1);
            if (isHyphenCell(m_lin, c)) {
                if (exportHyphen)
                    out += head + number + "\t=\t=\r\n";
                continue;
            }
            const bool nonEntry = m_lin.Selectors[size_t(slot)].at(c.position) == kNonEntry;
            const QByteArray entry = nonEntry ? QByteArray() : m_lin.CellText(slot, c.position);
            out += head + number + '\t' + m_lin.EntryText(0, c.code, 0) + '\t' + entry + "\r\n";
        }
    }
    return out;
}

InterlinearExporter::Result InterlinearExporter::Export(const QString &programDir,
                                                        const TPassageRef &from,
                                                        const TPassageRef &to,
                                                        const QList<int> &slots,
                                                        QStringList *report, WorkControl *control)
{
    auto say = [report](const QString &line) {
        if (report)
            report->append(line);
    };
    m_folder = QDir(programDir).filePath(QStringLiteral("export/") + m_lin.MainTextName);
    if (!QDir().mkpath(m_folder)) {
        m_messages.error(QStringLiteral("Cannot create Directory ") + m_folder);
        return FolderFailed;
    }
    TCalcpos &table = m_lin.Calcpos();
    if (!table.BookKnown(from) || !table.BookKnown(to)) {
        say(QStringLiteral("Error: Book(s) not in range"));
        return BookNotInRange;
    }
    say(QStringLiteral("exporting..."));
    const QList<qint32> markers = VerseMarkersInRange(m_lin, from, to);
    QList<int> valid;
    for (int slot : slots)
        if (slot >= 1 && slot < m_lin.Wl.count)
            valid << slot;
    const int total = int(valid.size() * markers.size());
    QList<QByteArray> texts;
    for (int slot : valid) {
        texts << exportText(slot, markers, control, int(texts.size() * markers.size()), total);
        if (control && control->cancelled()) {
            say(QStringLiteral("Export cancelled: no file was written."));
            return Cancelled;
        }
    }
    Result result = Ok;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const QString path =
            QDir(m_folder).filePath(exportFileName(m_lin.Wl.slot(valid[i]).fileName));
        QString error;
        if (!writeFileAtomically(path, texts[i], &error)) {
            m_messages.error(QStringLiteral("Write Error ") + path);
            result = WriteFailed;
        }
    }
    say(QStringLiteral("Ready."));
    return result;
}

QString versePrefix(const QString &bookShortName, int chapter, int verse, bool withBook,
                    bool withChapter, bool withVerse)
{
    QString s;
    if (withBook)
        s += bookShortName + u' ';
    if (withChapter)
        s += QString::number(chapter) + u':';
    if (withVerse)
        s += QString::number(verse) + u' ';
    return s;
}

QString htmlLine(const QString &prefixAndText, bool pointNewLine)
{
    if (pointNewLine) {
        QString s = prefixAndText;
        return s.replace(QStringLiteral(". "), QStringLiteral(".<br>"));
    }
    return prefixAndText + QStringLiteral("<br>");
}

QString resultReference(const QString &abbreviation, int chapter, int verse, int hits)
{
    QString s =
        abbreviation + u' ' + QString::number(chapter) + u':' + QString::number(verse) + u' ';
    if (hits > 1)
        s += u'*' + QString::number(hits);
    return s;
}

QByteArray htmlDocument(const QStringList &lines)
{
    QByteArray out =
        "<!DOCTYPE html>\r\n<html>\r\n<head><meta charset=\"utf-8\"></head>\r\n<body>\r\n";
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    out += "</body>\r\n</html>\r\n";
    return out;
}

namespace {

QByteArray rtfEscape(const QString &text)
{
    QByteArray out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x20) {
            // Signed 16-bit value, then a replacement character for old readers.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray rtfDocument(const QList<RtfParagraph> &paragraphs, const QString &fontName,
                       int pointSize, quint32 winColour)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil " +
                     rtfEscape(fontName) + ";}}{\\colortbl ;\\red" +
                     QByteArray::number(winColour & 0xFF) + "\\green" +
                     QByteArray::number((winColour >> 8) & 0xFF) + "\\blue" +
                     QByteArray::number((winColour >> 16) & 0xFF) + ";}\r\n";
    out += "\\f0\\cf1\\fs" + QByteArray::number(qMax(1, pointSize) * 2) + "\r\n";
    for (const RtfParagraph &input : paragraphs) {
        // Neighbouring runs of one format become one group.
        RtfParagraph para;
        for (const RtfRun &r : input) {
            if (!para.isEmpty() && para.last().bold == r.bold && para.last().italic == r.italic &&
                para.last().underline == r.underline && para.last().superscript == r.superscript)
                para.last().text += r.text;
            else
                para.append(r);
        }
        for (const RtfRun &r : para) {
            out += '{';
            if (r.bold)
                out += "\\b";
            if (r.italic)
                out += "\\i";
            if (r.underline)
                out += "\\ul";
            if (r.superscript)
                out += "\\super";
            out += ' ' + rtfEscape(r.text) + '}';
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace zep
