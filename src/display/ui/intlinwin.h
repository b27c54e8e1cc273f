#pragma once

#include "app/settings.h"
#include "display/colours.h"
#include "display/keptink.h"
#include "display/txtdrw.h"
#include "textdb/passageref.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QScrollBar;
class QVBoxLayout;
class QToolButton;
class QMenu;
class QActionGroup;
class QPainter;

namespace zep {

class TintLin;
class TRenderTxt;
class TSettings;
class TfrmCellView;

// The word under the mouse or last clicked.
struct TCurrentWord
{
    int cell = -1;
    int row = -1;
    int slot = -1; // the row's sublinear
    qint32 position = -1;
    quint16 mainCode = 0;
    quint8 entry = 0;
    QPoint click;

    bool valid() const { return cell >= 0 && row >= 0; }
};

// Hover and selection marks on word rows; each mark keeps its own copy of the state so that
// one can be erased without disturbing the other.
class Tfocus
{
public:
    enum Kind { Mouse = 0, Keyboard = 1, Select = 2 };
    struct Mark
    {
        bool shown = false;
        int cell = -1;
        int row = -1;
        QRect rect;
    };
    std::array<Mark, 3> marks;
    void clear() { marks = {}; }
};

// Popup menus the main window offers on a right click.
enum class TIntPopup { None, MainTextRow, SublinearRow, Box, Margin };

// The interlinear panel: a header strip with the passage label, the row names and the
// column buttons, and a paint area drawn from an off-screen bitmap by the layout engine.
class TIntLinWin : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxColumns = 10;
    static constexpr int kHeaderHeight = 22;
    static constexpr int kMaxSmoothLines = 10;
    static constexpr WinColour kHeadingColour = 0x800000;
    static constexpr WinColour kPassageColour = 0xFF0000;

    TIntLinWin(TintLin &intLin, TSettings &settings, TTxtDrw &txtDrw, TRenderTxt &render,
               QWidget *parent = nullptr);
    ~TIntLinWin() override;

    // --- Called by the main window ---
    // Restarts the layout at a passage (its first verse marker); false when the passage is
    // not in the main text (the red notice is shown).
    bool setPassage(const TPassageRef &passage);
    // Restarts the layout at a position of the main text (a verse marker).
    void setPosition(qint32 position);
    qint32 position() const { return m_position; }
    TPassageRef passage() const { return m_passage; }
    // 1 copy the bitmap; 2 re-render and copy; 3 the same keeping the focus; 4 invalidate,
    // re-render and copy. This is the entry DisplayPassage calls. The render itself waits
    // until the paint or an accessor of what is drawn needs it, so that a run of changes
    // renders once.
    void Repaint(int level);
    // Re-renders on the bitmap filled afresh, as if it had been drawn on elsewhere: a render
    // otherwise clears only what the renders before drew.
    void RepaintAfresh();
    // Renders now what changed since the last render.
    void ensureRendered() const;
    // Renders since construction, and how many of them only drew the lines a scroll exposed.
    int renderCount() const { return m_renders; }
    int scrollRenderCount() const { return m_scrollRenders; }
    // Lines such renders took over from the render before instead of laying them out again.
    int linesTakenOverCount() const { return m_linesTakenOver; }
    // Layout modes 1..3 translation on top with that many interlinear lines, 4 full.
    void setLayoutMode(int tag);
    int layoutMode() const { return m_layoutMode; }
    void setColumnCount(int n);
    int columnCount() const { return m_columns; }
    void setColumnNames(const QStringList &names); // "[" name "]" for note columns
    void setScrollBarShown(bool on);
    // The red notice instead of lines.
    void setNoInterlinear(bool on);
    bool noInterlinear() const { return m_noInterlinear; }
    // The cell view shown the hovered word while it is open.
    void setCellView(TfrmCellView *view);
    // A hovered word into the cell view, as a move onto it would.
    void showInCellView(const TCurrentWord &word);

    // --- State readable by the main window and tests ---
    const TCurrentWord &currentWord() const { return m_current; }
    const TCurrentWord &hoverWord() const { return m_hover; }
    TIntPopup popupKind() const { return m_popup; }
    double interlinearShare() const { return m_share; }
    int interlinearRight() const
    {
        ensureRendered();
        return m_intRight;
    }
    bool moreBelow() const
    {
        ensureRendered();
        return m_moreBelow;
    }
    int pixelOffset() const { return m_pixelOffset; }
    int targetLines() const { return m_targetLines; }
    const QImage &bitmap() const
    {
        ensureRendered();
        return m_bitmap;
    }
    QWidget *paintArea() const { return m_area; }
    const Tfocus &focus() const { return m_focus; }
    // Row geometry of the last paint.
    const TGeometry &rowGeometry() const
    {
        ensureRendered();
        return m_geo;
    }
    // Positions where the drawn lines begin.
    const QList<qint32> &lineStarts() const
    {
        ensureRendered();
        return m_lineStarts;
    }
    // Height of the bitmap down to the end of its last whole line: a line cut by the bottom
    // edge is left out (the whole height when no line is cut).
    int wholeLinesHeight() const
    {
        ensureRendered();
        return m_wholeLinesBottom;
    }

    // The translation and note columns are drawn by their panel: reset before the lines of a
    // paint, then asked to place the boxes of the verses begun on each line (the engine's
    // line verses and verse list tell which).
    std::function<void()> resetColumns;
    std::function<void(QPainter &p, int lineTop, int lineHeight, const TLayoutCache &layout)>
        placeColumnBoxes;
    // In the translation-on-top layouts: fills the boxes across the top (inside their frames)
    // with the verses from the window's passage on.
    std::function<void(QPainter &p, const QList<QRect> &boxes)> fillTopBoxes;
    // Height the column boxes may fill: whole lines of the paint area plus one.
    int boxLimit() const
    {
        ensureRendered();
        return m_boxLimit;
    }
    // The column (1-based) whose box lies under a paint-area point, 0 for none.
    int columnAt(const QPoint &p) const;

    // While search results are browsed: the places that are search hits, marked with the
    // search tags of the line options; empty marks none.
    std::function<bool(qint32 position)> searchHit;

    // Translation linking: while the link mode is on, hover and presses go to these instead
    // of the word actions (edit mode: presses change links); the window repaints afterwards.
    bool linkMode = false;
    bool linkEditMode = false;
    std::function<void(int column, const QPoint &p)> TranslationHover;
    std::function<void(int column, const QPoint &p)> TranslationClick;
    std::function<void(const TCurrentWord &word)> WordHover;
    std::function<void(const TCurrentWord &word)> WordClick;
    std::function<void()> ClickElsewhere;

    // Box of column i (0-based) in paint-area coordinates; empty when not shown.
    QRect columnRect(int i) const;
    int columnWidth() const
    {
        ensureRendered();
        return m_columnWidth;
    }

    // Hit test in paint-area coordinates: the cell and row, or false.
    bool HitTest(const QPoint &p, int *cell, int *row) const;

    // The keyboard word cursor ("/"): a frame on one row of one word of the page. Moving it
    // steps through the drawn word cells (dx, in reading order) and their rows (dy); false
    // when it cannot move that way.
    void setWordCursor(bool on);
    bool wordCursor() const { return m_cursorOn; }
    bool moveWordCursor(int dx, int dy);
    const TCurrentWord &cursorWord() const { return m_cursorWord; }
    // Where a word's row lies on the screen (for menus and windows placed at a word).
    QRect wordRect(const TCurrentWord &w) const;
    // The mouse cursor over word rows, by row kind (main text, sublinear); set by the owner.
    std::function<QCursor(bool mainTextRow)> wordCursorShape;

    // Scrolling by lines and verses (arrow keys and scroll bar arrows).
    void lineDown(bool shift);
    void lineUp(bool shift);
    // Smooth scrolling: finishes at once (tests and instant moves).
    void finishScroll();

Q_SIGNALS:
    // Move by verses or chapters from the current passage.
    void navigateVerses(int delta);
    void navigateChapters(int delta);
    // The scroll-bar thumb was released `verses` verses away.
    void navigatePosition(qint32 position);
    // A main-window command by number (32 first click in a selection state, 33 previous
    // page, 34 next page).
    void commandRequested(int number);
    // A left press on a word cell: the main window acts on the current word.
    void wordClicked(const zep::TCurrentWord &word);
    void wordHovered(const zep::TCurrentWord &word);
    // The keyboard word cursor went to another word.
    void wordCursorMoved(const zep::TCurrentWord &word);
    void popupRequested(zep::TIntPopup kind, const QPoint &globalPos);
    void columnsChanged(int count);
    void layoutModeChanged(int tag);
    // A double click on a column box (point in the paint area): open that verse to edit.
    void boxDoubleClicked(int column, const QPoint &point);
    // A press on a column box begins a note selection there.
    void boxPressed(int column, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Renders the whole bitmap, or with `exposed` only what a scroll uncovered there (the rest
    // of the bitmap already shifted into place) and the translation columns.
    void render(const QRect &exposed = QRect());
    // Cells and tops of the drawn lines (for the hit test).
    struct DrawnLine
    {
        int top = 0;
        int first = 0;
        int last = -1;
    };
    // `previous*`: what the render before drew, which a scroll takes over in part.
    void renderLines(int top, int bottom, int left, int right, int shift,
                     const QList<DrawnLine> &previousLines, const QList<qint32> &previousStarts);
    // Shifts the bitmap by the scroll since the last render and renders what came into view;
    // false when anything else changed since (a whole render is needed).
    bool renderScrolled();
    // What a render draws, besides the scroll offset.
    struct RenderInputs
    {
        QSize size;
        qint32 position = 0;
        double zoom = 0;
        int layoutMode = 0;
        int columns = 0;
        double share = 0;
        bool noInterlinear = false;
        bool searchHits = false;
        LineOptions options;
        std::array<qint32, kColourCount> colours{};
        size_t drawStamp = 0;
        int lineHeight = 0;
        bool operator==(const RenderInputs &) const = default;
    };
    RenderInputs renderInputs() const;
    void scrolled();
    void drawHeading(int y, int left, int right);
    void buildHeader(QVBoxLayout *outer);
    void buildPaintArea(QVBoxLayout *outer);
    void updateHeader();
    void updateRowLabels();
    void placeColumnLabels();
    void showInCellView(int cell);
    void drawFocusMarks(QPainter &p);
    QRect rowRect(int cell, int row) const;
    void fillWord(TCurrentWord &w, int cell, int row, const QPoint &pt) const;
    void areaMouseMove(QMouseEvent *e);
    void areaMousePress(QMouseEvent *e);
    void smoothStep();
    void rebuildBitmap();
    WinColour colour(const char *key) const;
    QString bookName(qint32 position) const;

    TintLin &m_intLin;
    TSettings &m_settings;
    TTxtDrw &m_txtDrw;
    TRenderTxt &m_render;
    QPointer<TfrmCellView> m_cellView;

    QWidget *m_header = nullptr;
    QLabel *m_passageLabel = nullptr;
    std::array<QLabel *, 20> m_rowLabels{};
    std::array<QLabel *, kMaxColumns> m_colLabels{};
    QToolButton *m_plus = nullptr;
    QToolButton *m_minus = nullptr;
    QToolButton *m_layoutButton = nullptr;
    QMenu *m_layoutMenu = nullptr;
    QActionGroup *m_layoutGroup = nullptr;
    QLabel *m_notice = nullptr;
    QWidget *m_area = nullptr;
    QScrollBar *m_scroll = nullptr;
    QScrollBar *m_keyScroll = nullptr;

    QImage m_bitmap;
    // What the lines of the renders before left on the bitmap besides the background.
    TKeptInk m_keptInk;
    bool m_renderPending = true;
    bool m_scrollPending = false;
    bool m_hideMouseMark = false; // a level-2 repaint waits: the mouse mark goes with it
    int m_renders = 0;
    int m_scrollRenders = 0;
    int m_linesTakenOver = 0;
    RenderInputs m_rendered; // of the last render
    int m_renderedOffset = 0;
    int m_linesTop = 0; // the band of the bitmap the lines are drawn in
    int m_linesBottom = 0;
    QRect m_exposed;              // while a scroll renders: the rows it uncovered
    bool m_linesOverflow = false; // a cell of the last render reached past its line's ends
    TGeometry m_geo;              // row geometry of the last paint
    int m_lastDrawn = -1;         // last cell drawn by the last paint
    int m_wholeLinesBottom = 0;
    QStringList m_columnNames;
    QList<qint32> m_lineStarts;
    QList<DrawnLine> m_drawnLines;
    // Where each pass of the line loop began (a line or a heading), and where the last ended:
    // a scroll lays out only the lines it draws and takes the others over from the render
    // before. `y` is from the top of the first line.
    struct LoopPass
    {
        TLineStart engine;
        int y = 0;
        int drawnLines = 0;
        int lineStarts = 0;
    };
    QList<LoopPass> m_passes;
    bool m_passesComplete = false; // the loop ended at the bottom or the end of the text
    int m_passesRows = 0;          // the most row texts prepared by the renders that made them

    TPassageRef m_passage;
    qint32 m_position = 0;
    bool m_noInterlinear = false;
    int m_layoutMode = 4;
    int m_columns = 0;
    double m_share = 0.3;
    int m_columnWidth = 0;
    int m_intRight = 0;
    int m_intLeft = 0;
    int m_intRightEdge = 0;
    int m_boxLimit = 0;
    int m_topArea = 0; // height of the boxes across the top in the translation-on-top layouts
    bool m_moreBelow = false;
    int m_pixelOffset = 0;
    int m_targetLines = 0;
    bool m_dragging = false;
    int m_thumbVerses = 0;
    TCurrentWord m_current;
    TCurrentWord m_hover;
    TCurrentWord m_cursorWord;
    bool m_cursorOn = false;
    void placeWordCursor(int cell, int row);
    TIntPopup m_popup = TIntPopup::None;
    Tfocus m_focus;
    QTimer m_smoothTimer;
    QElapsedTimer m_smoothClock;
    int m_smoothFrom = 0;
};

} // namespace zep
