#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QListWidget;
class QTimer;

namespace zep {

class TintLin;
class TIntLinWin;
class TRenderTxt;
class TTxtDrw;

// What the parsing pop-up is asked to show: the word's parsing entry and where the word is.
struct TInfo2Request
{
    int slot = 0; // the parsing sublinear
    quint16 mainCode = 0;
    quint8 entry = 0; // the word's selector in the parsing sublinear
    // The word's rectangle on its control, and the control's screen origin.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    QPoint origin;
};

// The parsing pop-up: a borderless window beside the word under a resting mouse that spells
// out the word's morphology code. It never takes the focus and goes as soon as the mouse
// moves on.
class TFrmInfo2 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 200;
    static constexpr int kStillPixels = 4;

    // Finds the word at a point of a surface (in the surface's coordinates); fills the
    // request's slot, code, entry and rectangle. False when no word is there.
    using WordAt = std::function<bool(const QPoint &pos, TInfo2Request &request)>;

    explicit TFrmInfo2(TintLin &intLin, QWidget *parent = nullptr);
    ~TFrmInfo2() override;

    // A surface the tick watches: the interlinear window's paint area, the concordant view's
    // grid. The pop-up forgets a surface when it is destroyed.
    void addSurface(QWidget *surface, WordAt wordAt);

    // Shows the pop-up for a word; true when the pop-up stands for this word.
    bool Show(const TInfo2Request &request);
    // Hides the window, when it is visible, without activating anything.
    void Hide();
    // One tick of hoverTimer.
    void tick();

    // The parsing sublinear, when one is loaded with its flag set (0 otherwise).
    int parsingSlot() const;

    QListWidget *parsingList = nullptr;
    QTimer *hoverTimer = nullptr;
    QTimer *TimerHide = nullptr;

    // The zoom factor of the interlinear (1.0 unless the owner sets it).
    std::function<double()> zoom;
    // Where the cursor is and which widget is under it; the real ones unless a test sets them.
    std::function<QPoint()> cursorPos;
    std::function<QWidget *(const QPoint &global)> widgetAt;

    // For tests and the owner: the last shown rectangle and how often the list was rebuilt.
    QRect lastRect() const { return m_last; }
    int rebuildCount() const { return m_rebuilds; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Surface
    {
        QPointer<QWidget> widget;
        WordAt wordAt;
    };

    TintLin &m_intLin;
    std::unique_ptr<TRenderTxt> m_render;
    QList<Surface> m_surfaces;
    QRect m_last;
    bool m_haveLast = false;
    QPoint m_cursor;
    QPoint m_prevCursor;
    bool m_notShownNow = true;
    bool m_notShownPrev = true;
    int m_rebuilds = 0;
};

// The parsing sublinear of the loaded text: the Hebrew P_WHM row when its flag is set, else the
// Greek "Parsing" row (0 when there is neither).
int parsingSlotOf(const TintLin &intLin);
// The pop-up's lines (with markup) for a parsing code of that row.
QStringList parsingLines(const TintLin &intLin, int slot, const QByteArray &code);

// Makes the interlinear window's paint area a surface of the pop-up: the word cell under the
// mouse, with the cell's rectangle over the whole height of its line.
void addIntLinWinSurface(TFrmInfo2 &popup, TIntLinWin &window, const TTxtDrw &txtDrw);

} // namespace zep
