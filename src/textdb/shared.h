#pragma once

#include <QList>
#include <QtGlobal>
#include <array>

namespace zep {

// One laid-out word cell.
struct TSharedCell
{
    qint32 place = 0;
    quint16 code = 0;
    qint32 verse = 0;
    qint32 linkHighlight = 0;
};

// Metrics of one visible sublinear line.
struct TSharedLine
{
    int slot = 0;
    int top = 0;
    int height = 0;
};

// Shared display state of the interlinear: the laid-out cells of the two layout banks (0 the
// interlinear window and printing, 1 the search results), line metrics and zoom.
class TShared
{
public:
    static constexpr int kMaxCells = 4096;
    static constexpr int kBanks = 2;
    static constexpr int kMaxZoom = 32;

    // Clamps to 0..32; the factor is 1 + index / 16.
    void SetZoom(int index);
    int Zoom() const { return m_zoom; }
    double ZoomFactor() const { return 1.0 + m_zoom / 16.0; }

    // Cells of a bank (bank outside 0..1 gives bank 0); appends stop at 4096.
    QList<TSharedCell> &cells(int bank);
    const QList<TSharedCell> &cells(int bank) const;
    bool addCell(int bank, const TSharedCell &cell);

    QList<TSharedLine> lines;
    quintptr interlinearWindow = 0; // an opaque handle of the interlinear window
    qint32 linkHighlightPlace = -1;
    bool linkHighlightOn = false;

    // Pane kinds: 'T' translation, 'N' or 'V' notes.
    static bool isTranslationKind(char kind) { return kind == 'T'; }
    static bool isNotesKind(char kind) { return kind == 'N' || kind == 'V'; }

private:
    int m_zoom = 0;
    std::array<QList<TSharedCell>, kBanks> m_cells;
};

} // namespace zep
