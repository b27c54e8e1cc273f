#pragma once

// Pointing at the words of the interlinear as a user does, for the scenarios of its window.

#include "display/txtdrw.h"
#include "display/ui/frminfo2.h"
#include "display/ui/intlinwin.h"
#include "textdb/passageref.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

namespace zep::test {

inline TPassageRef passage(const char *book, int chapter, int verse)
{
    TPassageRef p;
    p.Bks = QString::fromLatin1(book);
    p.Chapter = quint8(chapter);
    p.Verse = quint8(verse);
    return p;
}

// A point of the paint area over the row of sublinear `slot` of the k-th drawn word.
inline QPoint wordPoint(TIntLinWin &win, int slot, int k = 0)
{
    const TGeometry &g = win.rowGeometry();
    QWidget *area = win.paintArea();
    QList<int> cells;
    for (int y = 0; y < area->height(); y += 2)
        for (int x = 0; x < area->width(); x += 2) {
            int cell = -1, row = -1;
            if (!win.HitTest(QPoint(x, y), &cell, &row) || g.rows[size_t(row)].slot != slot ||
                cells.contains(cell))
                continue;
            cells << cell;
            if (cells.size() == k + 1)
                return QPoint(x + 3, y + 1);
        }
    return QPoint(-1, -1);
}

// The mouse resting at a point of a widget.
inline void hover(QWidget *w, const QPoint &p)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// A point of the row of sublinear `slot` of cell `cell`; (-1, -1) when it is not drawn.
inline QPoint cellPoint(TIntLinWin &win, int slot, int cell)
{
    const TGeometry &g = win.rowGeometry();
    QWidget *area = win.paintArea();
    for (int y = 0; y < area->height(); y += 2)
        for (int x = 0; x < area->width(); x += 2) {
            int c = -1, row = -1;
            if (win.HitTest(QPoint(x, y), &c, &row) && c == cell &&
                g.rows[size_t(row)].slot == slot)
                return QPoint(x + 3, y + 1);
        }
    return QPoint(-1, -1);
}

// The mouse resting at `local` of `surface` for two ticks of the parsing pop-up; its lines.
inline QStringList restOn(TFrmInfo2 &popup, QWidget *surface, const QPoint &local)
{
    const QPoint global = surface->mapToGlobal(local);
    popup.cursorPos = [global] { return global; };
    popup.widgetAt = [surface](const QPoint &) { return surface; };
    popup.Hide();
    popup.tick();
    popup.tick();
    QStringList lines;
    for (int i = 0; popup.isVisible() && i < popup.parsingList->count(); ++i)
        lines << popup.parsingList->item(i)->text();
    return lines;
}

} // namespace zep::test
