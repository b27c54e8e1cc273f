#pragma once

#include "search/positionmap.h"
#include "search/srchquery.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace zep {

class TintLin;
class TSrchList;
struct ConcordantOptions;

constexpr int kCVSlots = 21; // slot 0 the count column, slots 1..20 one row each
constexpr int kCVDataSlots = 20;
constexpr qint32 kCVItemStep = 1000;

// One collected row: an entry with the alternatives its occurrences use in the columns.
struct TCVItem
{
    qint32 EntryId = 0;
    std::array<quint8, kCVDataSlots> Alt{};   // per data column
    std::array<qint32, kCVDataSlots> Count{}; // per data column, all raised together
    qint32 FirstPos = 0;
};

// What every grid cell carries besides its text.
struct Twlinf
{
    qint32 row = 0; // the column's row; the count column gives the first column's row
    qint32 EntryId = 0;
    qint32 alt = 0; // 255: the occurrence has no entry in that sublinear
    qint32 count = 0;
    quint8 current = 0;   // current-word mark
    qint32 firstPos = 0;  // count column only
    quint8 truncated = 0; // the text did not fit the column

    bool operator==(const Twlinf &o) const = default;
};

struct TCVCell
{
    QByteArray text; // marked-up, in the row's own 8-bit encoding
    std::optional<Twlinf> inf;
};

// One row of the data grid or the display grid. Display separators have no cells.
struct TCVRow
{
    QList<TCVCell> cells;   // index = grid column (0 the count column)
    QList<QByteArray> full; // cell texts before blanking
    qint32 item = -1;       // index into the view items; -1 for a separator
    bool isSeparator() const { return item < 0; }
};

// The word the view was opened on by the word action.
struct CVCurrentWord
{
    bool set = false;
    int slot = 0;
    qint32 code = 0;
    quint8 alt = 0;
    std::array<quint8, kSearchRows> selectors{}; // selector bytes of its place, row 0 = 0
};

// The rows of the concordant view: the column table, collection from a search or from word
// positions, and the data and display grids, with no widgets involved.
class ConcordantData
{
public:
    explicit ConcordantData(TintLin &intLin);

    // --- Column table ---
    // Data column slots 1..20 hold a row (0 the main text) or -1.
    int column(int slot) const;
    void setColumn(int slot, int row);
    // Used slots to the front; the number of data columns.
    int packColumns();
    int dataColumnCount() const;
    // The rows of the data columns, left to right.
    QList<int> columnRows() const;
    // "<-- Remove" and "--> Insert" at data slot `slot` (1..20); the sort column follows.
    void removeColumn(int slot);
    void insertColumn(int slot);
    // Columns from the saved captions; the defaults when none names a loaded row.
    void columnsFromCaptions(const std::array<QString, kCVSlots> &captions);
    std::array<QString, kCVSlots> columnCaptions() const;
    // The header texts of the grid: slot 0 empty, then the rows' names as users read them.
    QStringList headerTexts() const;
    // The identifier the saved column captions hold: the slot's id, else its file name.
    QString rowId(int row) const;
    // Row of the sublinear whose identifier is `name`, -1 when none is loaded.
    int rowNamed(const QString &name) const;

    // Grid column currently sorting (0 the count column).
    int SortColumn = 1;

    // --- Options ---
    bool AllRenderings = true;
    bool AutoBlanking = false;
    bool OnlyNonEdited = false; // "Show only non edited fields"
    qint32 RangeStart = 0;
    qint32 RangeEnd = -1; // below RangeStart: the whole text
    CVCurrentWord CurrentWord;
    // The main text's display form (transliteration, final letters); none keeps the stored form.
    std::function<QByteArray(const QByteArray &)> MainTextForm;
    // Polled after every word; true stops the collection.
    std::function<bool()> Poll;
    // Told the running number of groups every 100 groups while the display grid is built.
    std::function<void(int groups)> GroupProgress;

    // --- Collection ---
    // From a word cell's result list (rows holding a pattern checked unless AllRenderings).
    // False when stopped.
    bool Collect(const TSrchList &list);
    // From the set bits of the position map. False when stopped.
    bool CollectPositions();
    PositionMap &positionMap() { return m_map; }
    const PositionMap &positionMap() const { return m_map; }
    const QList<TCVItem> &items() const { return m_items; }
    qint32 itemCapacity() const { return qint32(m_items.capacity()); }

    // --- Grids ---
    // The data grid, one row per item; the sum of the counts.
    qint32 FillGrid();
    void Sort();
    // Blanking and the display grid; the number of groups.
    int Format();
    const QList<TCVRow> &dataRows() const { return m_data; }
    const QList<TCVRow> &displayRows() const { return m_display; }
    QList<TCVRow> &displayRows() { return m_display; }
    qint32 hits() const { return m_hits; }
    int groups() const { return m_groups; }
    // The Strong-number text of the row with the current-word mark; empty when none.
    QByteArray currentStrongText() const { return m_currentStrong; }

    // Display rows whose texts in data columns a and b (1-based) differ, ASCII case ignored.
    int CountDiffering(int a, int b) const;
    static bool lessCells(const TCVCell &a, const TCVCell &b, bool countColumn);

    // The marked-up count text of the count column.
    static QByteArray countText(qint32 n);
    // A cell's text as a wide string through its row's character map.
    QString wideText(int row, const QByteArray &text) const;

    // The display grid as an HTML table, written whole or not at all.
    bool ExportHtml(const QString &path, QString *error = nullptr) const;
    QString htmlTable() const;
    // "CV" + the first data cell's plain text + ".html".
    QString proposedExportName() const;

    // The text of an entry's alternative in a row; the main text's entry text for row 0.
    QByteArray cellTextOf(int row, qint32 entry, quint8 alt) const;

private:
    void merge(qint32 entry, const std::array<quint8, kCVDataSlots> &alt, qint32 pos);
    bool readAlternatives(qint32 pos, std::array<quint8, kCVDataSlots> &alt) const;
    void startCollection();
    qint32 rangeEnd() const;

    TintLin &m_lin;
    std::array<int, kCVSlots> m_columns{};
    PositionMap m_map;
    QList<TCVItem> m_items;
    QHash<QByteArray, qint32> m_itemIndex;
    QList<TCVRow> m_data;
    QList<TCVRow> m_display;
    qint32 m_hits = 0;
    int m_groups = 0;
    QByteArray m_currentStrong;
};

// The Strong stepper: the number in `text` stepped by `delta` and clamped to 0..9999, with the
// main text's testament letter; nullopt when the text holds no 'G'/'H' number.
std::optional<QString> stepStrongNumber(const QString &text, int delta, bool oldTestament);

// Auto column width: `measure` gives a cell's rendered width. `zoom` is the factor.
int autoColumnWidth(const QList<TCVRow> &rows, int column, bool hasHeader, bool shrink, double zoom,
                    const std::function<int(const TCVCell &)> &measure);

} // namespace zep
