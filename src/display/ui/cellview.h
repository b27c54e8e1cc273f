#pragma once

#include "display/colours.h"
#include "display/txtdrw.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

namespace zep {

class TintLin;
class TRenderTxt;
class TSettings;

// A small floating window that shows every row of one word cell, hidden rows included, with
// the entry number of each row. It follows the word under the mouse in the interlinear
// window while "All cell view" is open.
class TfrmCellView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRows = 20;
    static constexpr int kTopMargin = 20;
    static constexpr int kMargin = 2;
    static constexpr int kSublistStrip = 40;

    TfrmCellView(TintLin &intLin, TSettings &settings, TRenderTxt &render,
                 QWidget *parent = nullptr);

    // Row bands come from the full-height geometry of the layout (every loaded slot).
    void setRowGeometry(const TGeometry &g);
    // Shows a word; codes outside 1..64999 or beyond the last word are ignored.
    void showWord(quint16 mainCode, const std::array<quint8, 20> &entryBytes);
    void setCaptionText(const QString &caption);
    // The caption becomes the passage text of a laid-out cell.
    void SetCaption(const TTxtDrw &layout, LayoutBank bank, int cell);
    QString captionText() const { return m_caption; }
    // The count of renderings of a word in a row; by default the length of its ring.
    std::function<int(int slot, quint16 code)> entryCount;

    void setFollowing(bool on);
    bool following() const { return m_following; }
    // "All cell view" checked: a click does not close the view.
    bool allCellViewChecked = false;

    // State, readable by tests.
    quint16 mainCode() const { return m_code; }
    int rowCount() const { return m_rowCount; }
    QByteArray rowText(int row) const;
    int rowEntries(int row) const;
    bool rowHasEntry(int row) const;
    // The entry number drawn at the right of a row; empty when none is drawn.
    QString entryNumberText(int row) const;
    int highlighted() const { return m_highlighted; }
    quint8 entryByte(int row) const { return row >= 0 && row < kRows ? m_entries[size_t(row)] : 0; }
    int rowAt(int y) const;
    QRect rowBand(int row) const;
    int clientWidthWanted() const { return m_clientWidth; }

Q_SIGNALS:
    // A row was clicked: the edit entry point of the main window.
    void editRequested(int row, quint16 mainCode, quint8 entry);
    // The sublist pop-up for a row; count below two hides it (row -1).
    void sublistRequested(int row, quint16 mainCode, quint8 entry, const QPoint &globalTopLeft);
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void drawRow(QPainter &p, int row);
    int ringSize(int slot, quint16 code) const;
    WinColour colour(const char *key) const;

    TintLin &m_intLin;
    TSettings &m_settings;
    TRenderTxt &m_render;
    TGeometry m_geo;
    quint16 m_code = 0;
    std::array<quint8, 20> m_entries{};
    std::array<QByteArray, kRows> m_texts;
    std::array<int, kRows> m_counts{};
    std::array<bool, kRows> m_has{};
    int m_rowCount = 0;
    int m_highlighted = -1;
    int m_widest = 0;
    int m_clientWidth = 70;
    int m_lastX = 0;
    bool m_following = false;
    QString m_caption;
    QTimer m_followTimer;
};

// The program's tooltip window: hint texts drawn as marked-up text. A hint beginning with
// "@" is shown without it in the current row font; any other in "Arial" height 15.
class THintWindowX : public QWidget
{
    Q_OBJECT

public:
    THintWindowX(TRenderTxt &render, QWidget *parent = nullptr);

    // The row font for "@" hints (renderer table 0).
    void setRowFont(int slot, bool rightToLeft);
    // Sizes the window for the text; the rectangle is anchored at `at` (at its right edge
    // for right-to-left text) and kept inside `desktop`.
    void ActivateHint(const QPoint &at, const QString &hint, const QRect &desktop);
    QString shownText() const { return m_text; }
    void setBackgroundColour(WinColour c) { m_background = c; }
    bool usesRowFont() const { return m_rowFont; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void selectFont();
    TRenderTxt &m_render;
    QString m_text;
    bool m_rowFont = false;
    int m_slot = 0;
    bool m_rtl = false;
    int m_lineHeight = 0;
    WinColour m_background = 0xE1FFFF;
};

} // namespace zep
