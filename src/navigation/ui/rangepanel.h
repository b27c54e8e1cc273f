#pragma once

#include "textdb/passageref.h"

#include <QGroupBox>
#include <array>

class QLabel;

namespace zep {

// The start/end passage fields of the range forms (print, export, word-list match, count
// range). One of the two value boxes is active (white); a passage given to the panel fills
// the active box and makes the other one active.
class TRangePanel : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE setHorizontal)
    Q_PROPERTY(bool RangeValid READ RangeValid WRITE setRangeValid)
    Q_PROPERTY(QString Fontname READ Fontname WRITE setFontname)

public:
    enum Box { StartBox = 0, EndBox = 1 };

    explicit TRangePanel(QWidget *parent = nullptr);

    bool Horizontal() const { return m_horizontal; }
    void setHorizontal(bool on);
    bool RangeValid() const { return m_valid; }
    void setRangeValid(bool on) { m_valid = on; }
    QString Fontname() const { return m_fontName; }
    void setFontname(const QString &name);

    int activeBox() const { return m_active; }
    void setActiveBox(int box);
    TPassageRef startPassage() const { return m_passages[0]; }
    TPassageRef endPassage() const { return m_passages[1]; }
    // Fills the active box; the other box becomes active. OnTestValid follows.
    void setPassage(const TPassageRef &p);
    // Both boxes at once (a form restoring its range); the start box becomes active.
    void setRange(const TPassageRef &start, const TPassageRef &end);

    QLabel *valueBox(int box) const { return m_boxes[std::size_t(box & 1)]; }
    // " Mat 5 : 3"
    static QString boxText(const TPassageRef &p);

Q_SIGNALS:
    // A value box was pressed (it is now active); the owning form opens the passage menu.
    void OnStaticTextMouseDown(int box, QPoint globalPos);
    // A value changed.
    void OnTestValid();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();
    void showActive();

    bool m_horizontal = true;
    bool m_valid = false;
    QString m_fontName;
    int m_active = StartBox;
    std::array<TPassageRef, 2> m_passages;
    QLabel *m_startLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    std::array<QLabel *, 2> m_boxes{};
};

} // namespace zep
