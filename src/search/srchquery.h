#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "textdb/rowtext.h"

#include <array>
#include <functional>

namespace zep {

class TintLin;

constexpr int kMaxWordCells = 10;
constexpr int kSearchRows = 20;     // row 0 the main text, rows 1..19 the sublinears
constexpr int kMaxQueryChars = 255; // longer typed texts are refused

// One pattern of one row of a word cell.
struct Tsrchword
{
    QByteArray Pattern;     // in the row's own 8-bit encoding
    quint8 Spare = 0;       // cleared whenever the cell is set
    bool HasMarkup = false; // the pattern holds '<' or '>'

    void set(const QByteArray &pattern);
};

using TSrchCell = std::array<Tsrchword, kSearchRows>;

struct TSrchWords
{
    QString QueryText;                          // the query line as typed (translation search)
    std::array<TSrchCell, kMaxWordCells> Cells; // word cells 1..10 at index 0..9
    quint8 CellCount = 0;

    // Cell c (1-based), row r; throws std::out_of_range outside the tables.
    Tsrchword &word(int cell, int row);
    const Tsrchword &word(int cell, int row) const;
    void clear();
};

enum class LogicModes : quint8 { NoOrder = 0, InOrder = 1, Phrase = 2 };
enum class CombineModes : qint32 { Normal = 0, Difference = 1, Subtract = 2 };

// The description of one search.
struct tSrchQuery
{
    bool Interlinear = true;
    quint8 TrnNr = 0;    // translation 1..10 (translation search)
    quint8 FirstRow = 0; // lowest row holding a pattern in any used cell; set by the engine
    bool CaseSens = false;
    bool PlainWords = true; // translation search: no punctuation in the query line
    quint8 LogicMode = 0;   // 0 no order, 1 in order, 2 phrase
    bool AllRenderings = false;
    qint32 SRMode = 0;    // 0 Normal, 1 Difference (XOR), 2 Subtract (AND NOT); -1 none chosen
    quint8 StartMode = 2; // which action started the search
    QString RangeStart;   // passage texts, at most 14 characters
    QString RangeEnd;
    qint32 SearchRangeStart = 0;
    qint32 SearchRangeEnd = 0;
    TSrchWords Words;
    std::array<quint8, kSearchRows> IncludeRows{}; // rows that must use the same alternative
};

// Cleans a typed text before it becomes a pattern: leading and trailing blanks go, commas
// become blanks, runs of blanks and of '*' shrink to one, tags go when `dropTags` is set.
// False (with `error`) for a text of 256 characters or more.
bool normaliseSearchText(QString &text, bool dropTags, QString *error = nullptr);

// Whether a translation query line is plain words (none of the punctuation that needs the
// exact-text comparison).
bool isPlainQueryLine(const QString &line);

// Fills the word cells of a translation search from Words.QueryText: split at blanks, a group
// in parentheses is one cell. Also sets PlainWords. False (with `error`) when the line is too
// long or holds more than ten cells.
bool SplitQueryLine(tSrchQuery &query, QString *error = nullptr);

// How the typed text of one grid row becomes the row's 8-bit pattern.
struct QueryRowForm
{
    std::function<QByteArray(const QString &)> encode; // empty: Latin-1
    bool reverse = false; // reverse unless a number (rows stored in visual order)
};

// The pattern forms of the loaded rows of `intLin`, through the one text path of the program
// (RowTextForm::pattern: NFC, final sigma, character maps, optional folding). Rows are stored
// in reading order, so none is reversed.
QList<QueryRowForm> interlinearRowForms(const TintLin &intLin, const TextFolding &folding,
                                        const ScriptOptions &mainText = {});

// Fills the word cells of an interlinear search from the query grid: `columns[c]` holds the
// typed texts of word cell c + 1, one per row. The first column whose rows are all empty ends
// the cells. False (with `error`) when a text is too long or more than ten cells are given.
bool FillInterlinearCells(TSrchWords &words, const QList<QStringList> &columns,
                          const QList<QueryRowForm> &rows, QString *error = nullptr);

} // namespace zep
