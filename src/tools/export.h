#pragma once

#include "textdb/passageref.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace zep {

class MessageSink;
class TintLin;
class WorkControl;

// One cell of a verse laid out on its own, numbered from 1 as the interlinear numbers them:
// the verse number cell first, then word cells and sign cells in stream order.
struct TExpCell
{
    enum Kind : quint8 { Verse = 2, Word = 1, Sign = 3 };
    Kind kind = Word;
    qint32 position = 0;
    quint16 code = 0;
};

// The display switches that decide which codes of a verse make cells.
struct ExportLayoutSwitches
{
    std::array<bool, 5> variantBool{{true, true, true, true, true}};
    bool variantSigns = false;
    bool toggles = true;
};

// The cells of the verse whose marker is at `markerPosition`; index 0 is cell number 1.
// Empty when there is no verse marker at that position.
QList<TExpCell> VerseCells(const TintLin &lin, qint32 markerPosition,
                           const ExportLayoutSwitches &switches);

// A word cell whose main-text word is a lone hyphen (a split-word joint).
bool isHyphenCell(const TintLin &lin, const TExpCell &cell);

// Book, chapter and verse of a verse marker.
struct TVerseId
{
    int book = 0;
    int chapter = 0;
    int verse = 0;
    bool operator==(const TVerseId &o) const = default;
};

// The verse markers from the verse of `from` through the verse of `to`, in stream order.
// Empty when either end cannot be resolved or the start lies after the end.
QList<qint32> VerseMarkersInRange(TintLin &lin, const TPassageRef &from, const TPassageRef &to);
TVerseId VerseIdAt(TintLin &lin, qint32 markerPosition);

// The ".exp" name of a sublinear: its file name up to the first point, then ".exp".
QString exportFileName(const QString &sublinearFileName);

// Writes one ".exp" file per given sublinear into `folder` for the verses from..to:
// "book TAB chapter TAB verse TAB cell TAB main word TAB entry" CR LF per word cell, the entry
// empty where the place is a non-entry; a hyphen cell as "=" TAB "=" when `exportHyphen`.
// Each file is written whole or not at all.
class InterlinearExporter
{
public:
    InterlinearExporter(TintLin &lin, MessageSink &messages);

    bool exportHyphen = false;
    ExportLayoutSwitches switches;

    // The lines of one sublinear for the given verse markers; empty when `control` was
    // cancelled on the way.
    QByteArray exportText(int slot, const QList<qint32> &markers, WorkControl *control = nullptr,
                          int doneBefore = 0, int total = 0) const;

    enum Result { Ok, BookNotInRange, FolderFailed, WriteFailed, Cancelled };
    // Creates `programDir`/export/<main text>/ and the files of `slots` there. Lines for the
    // report area go to `report` ("Error: Book(s) not in range", "exporting...", "Ready.").
    // Every file is made in memory first: a cancel through `control` writes none of them.
    Result Export(const QString &programDir, const TPassageRef &from, const TPassageRef &to,
                  const QList<int> &slots, QStringList *report = nullptr,
                  WorkControl *control = nullptr);
    // Folder the last Export wrote into.
    QString folder() const { return m_folder; }

private:
    TintLin &m_lin;
    MessageSink &m_messages;
    QString m_folder;
};

// Texts of the translation and notes export.
enum class TextFormat { Rich = 0, Html = 1, ZepHtml = 2 };

// Verse prefix from the "bookname", "Chapter #" and "Verse #" choices.
QString versePrefix(const QString &bookShortName, int chapter, int verse, bool withBook,
                    bool withChapter, bool withVerse);
// One HTML export line: every ". " becomes ".<br>" when `pointNewLine`, else "<br>" closes it.
QString htmlLine(const QString &prefixAndText, bool pointNewLine);
// Reference of a search-result verse: abbreviation, blank, chapter ":" verse, blank, then "*"
// and the hit count when the verse has more than one hit.
QString resultReference(const QString &abbreviation, int chapter, int verse, int hits);

// Minimal, valid documents around exported lines.
QByteArray htmlDocument(const QStringList &lines);

} // namespace zep

namespace zep {

// A run of rich text for the RTF writer.
struct RtfRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool superscript = false;
};
using RtfParagraph = QList<RtfRun>;

// An RTF document in one font; characters outside ASCII are written as \u escapes.
QByteArray rtfDocument(const QList<RtfParagraph> &paragraphs, const QString &fontName,
                       int pointSize, quint32 winColour);

} // namespace zep
