#pragma once

#include "textdb/wordlist.h"
#include "tools/correction.h"
#include "tools/export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zep {

class MessageSink;
class SublinearEditor;
class TintLin;

// The choices of the import page.
struct TImportOptions
{
    QString bookOffset = QStringLiteral("0"); // added to every line's book number
    bool orgTextCheck = true;
    bool reportEmpty = true; // checked: an empty value passes without a remark
    bool qyConv = false;
    bool xcConv = false;
    bool endVtoS = false;
    bool skipSplit1 = false;
    bool skipSplit2 = false;
    bool nextIfNoWord = false;
    bool oldTags = false;
};

// The main-text word of an import line as it is compared: the chosen letter swaps, trailing
// blanks removed.
QByteArray comparableWord(QByteArray word, const TImportOptions &options);

// Report area form of a position: book left-aligned in 6, chapter, verse, cell right-aligned
// in 4 each.
QString reportPosition(const TImportPos &pos);

// The sublinear an ".exp" file goes back into: the one whose export carries that file name
// (TL_KJV.exp into TL_KJV), else the first sublinear.
int importTargetSlot(const TintLin &lin, const QString &expFileName);

// Reads an ".exp" file back into one sublinear word by word, steered by the optional
// "correction_in.txt" beside it, and writes "correction_<file name>.txt" there. Every change
// goes through the sublinear editor in batch mode; the sublinear is saved by Stop.
class SublinearImporter
{
public:
    SublinearImporter(TintLin &lin, SublinearEditor &editor, MessageSink &messages);

    TImportOptions options;
    ExportLayoutSwitches switches;
    int slot = 1; // the first sublinear
    // Lines for the report area.
    std::function<void(const QString &)> reportLine;
    // Converts a value's old tag form; the value is used as it is when unset.
    std::function<QByteArray(const QByteArray &)> oldTagConverter;

    // Reads and checks the whole file and the correction file. A file that is not an export
    // file (unreadable, a line without six fields or four numbers) is refused with a message
    // and nothing on disk changes. Sets batch mode and rewrites the report file.
    bool Init(const QString &filePath);
    bool isOpen() const { return m_open; }
    // One import line; false when the import has ended (end of file or lost correction track).
    bool ProcessLine();
    // Init, then every line while `keepGoing` (called between lines) says so, then Stop.
    bool Run(const QString &filePath, const std::function<bool()> &keepGoing = {});
    // Saves the sublinear, writes the report file, leaves batch mode. "BREAK!" when `broken`,
    // then "Ready.". False when a file could not be written.
    bool Stop(bool broken = false);
    // Ends the import without saving: the sublinear gets back what it held at Init, and no
    // file (word list, selectors, edit log, report) is touched.
    void Cancel();

    // The remarks of the report file, "b TAB c TAB v TAB cell TAB remark".
    const QStringList &reportFileLines() const { return m_fileLines; }
    QString reportFilePath() const { return m_reportPath; }
    bool lostTrack() const { return m_lostTrack; }
    int linesRead() const { return m_next; }
    int lineCount() const { return int(m_lines.size()); }
    TImportPos currentPosition() const { return m_pos; }

private:
    struct Line
    {
        TImportPos pos;
        QByteArray word;
        QByteArray value;
    };
    bool parseLines(const QByteArray &bytes, QString &fault);
    void remark(const TImportPos &pos, const QString &text, bool inArea = true,
                const QString &areaSeparator = QString());
    void say(const QString &line);
    bool enterVerse(const TImportPos &pos);
    qint32 wordAfter(qint32 position) const;
    void importWord(const TImportPos &pos, const QByteArray &fileWord, const QByteArray &value,
                    bool force, int pairPart);

    TintLin &m_lin;
    SublinearEditor &m_editor;
    MessageSink &m_messages;

    QList<Line> m_lines;
    QList<TCorrection> m_corrections;
    qsizetype m_nextCorrection = 0;
    std::optional<TCorrection> m_pending;
    QString m_reportPath;
    QStringList m_fileLines;
    bool m_open = false;
    bool m_lostTrack = false;
    int m_next = 0;

    // The sublinear as it was at Init, for Cancel.
    struct Snapshot
    {
        WordEntryList entries;
        QByteArray selectors;
        Tsubl slot;
        int committedEditCount = 0;
    };
    std::optional<Snapshot> m_before;

    // Working state.
    TImportPos m_pos;
    std::optional<TImportPos> m_lastVerse;
    QList<TExpCell> m_cells;
    qint32 m_versePos = 0;
    int m_cellOffset = 0;
    int m_correctionSkip = 0;
    int m_nextVerseSkip = 0;
    int m_mismatch = 0;
    qint32 m_lastImported = 0;
};

} // namespace zep
