#pragma once

#include "textdb/sublinearedit.h"

#include <QTimer>
#include <QWidget>

class QTableWidget;
class QToolButton;

namespace zep {

class TSettings;
class TintLin;

// The pop-up list of one form's renderings with their counts, beside a sublinear row of the
// cell view. Releasing a mouse button on a rendering chooses it; leaving the pop-up hides it.
class TFrmSubList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kStripHeight = 14;

    TFrmSubList(TintLin &lin, SublinearEditor &editor, TSettings &settings,
                QWidget *parent = nullptr);

    // Fills the list of (sublinear, form code), sorted by count; sublinear below 1 is 1.
    void setUp(int sublinear, qint32 code, int currentAlternative);
    // Shows the pop-up at the screen point (x, y), inside `workArea` (the screen's when
    // empty). `lineHeight` is the sublinear line's height in the interlinear layout, 0 for
    // none.
    void placeAt(int x, int y, int lineHeight = 0, const QRect &workArea = {});

    QTableWidget *grid() const { return m_grid; }
    QToolButton *upperStrip() const { return m_up; }
    QToolButton *lowerStrip() const { return m_down; }
    int highlightedRow() const;
    int sublinear() const { return m_sublinear; }
    // Moves the highlight one row, within the list (the strips' timer does this).
    void stepHighlight(int delta);
    // The rendering of a row: its number in the ring as stored.
    int alternativeOf(int row) const;

Q_SIGNALS:
    // A rendering was chosen: the main window runs its current word-click action on it.
    void renderingChosen(int sublinear, qint32 code, int alternative);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layOut();
    void checkPointer();

    TintLin &m_lin;
    SublinearEditor &m_ed;
    TSettings &m_settings;
    TSubList m_list;
    int m_sublinear = 1;
    qint32 m_code = 0;
    int m_baseRowHeight = 17;
    int m_rowHeight = 17;
    QTableWidget *m_grid = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QTimer m_scrollTimer;
    QTimer m_hideTimer;
    int m_scrollDelta = 0;
};

} // namespace zep
