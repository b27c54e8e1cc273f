#pragma once

#include "display/colours.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QTextEdit>
#include <QToolBar>
#include <array>

class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace zep {

// Style bits of one character: bit n is switched by the tag kREtags[n].
using REStyleSet = quint16;
inline constexpr int kREStyleBits = 15;
inline constexpr int kREMaxChars = 255;
inline constexpr std::array<const char *, kREStyleBits> kREtags{
    "b", "i", "u", "l", "s", "g", "c1", "c2", "c3", "ms", "hl", "h1", "h2", "h3", "A"};

enum REStyleBit {
    REBold = 0,
    REItalic = 1,
    REUnderline = 2,
    RELight = 3,
    RESuper = 4,
    REBackground = 5,
    REColour1 = 6,
    REColour2 = 7,
    REColour3 = 8,
};

struct REChar
{
    QChar ch;
    REStyleSet style = 0;
    bool operator==(const REChar &o) const = default;
};

// Marked-up text into characters with their style sets. Tag names are compared exactly; a
// name longer than three characters keeps its first two and its last, so it matches no tag.
// At most 255 characters are kept.
QList<REChar> parseREMarkup(const QString &text);
// Characters back into marked-up text, closing and opening tags in bit order at each change.
QString buildREMarkup(const QList<REChar> &chars);

// The rich box: a one-line rich text box that takes no Enter and reports double clicks.
class tRicheditX : public QTextEdit
{
    Q_OBJECT
public:
    explicit tRicheditX(QWidget *parent = nullptr);

Q_SIGNALS:
    void OnDblClick();
    void keyDown(QKeyEvent *event);
    void keyPress(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};

// The style bar: "n", the style toggles, the two characters and the superscript texts.
class tREstyleBar : public QToolBar
{
    Q_OBJECT
public:
    // Style toggles, indexed by their bit: b, i, u, L, s, bg, c1, c2, c3.
    static constexpr int kStyleButtons = 9;

    explicit tREstyleBar(QWidget *parent = nullptr);

    QToolButton *clearButton() const { return m_clear; }
    QToolButton *styleButton(int index) const { return m_style[size_t(index)]; }
    // The insert buttons: "·", "»", "(p)", "-", "o", "~".
    const QList<QToolButton *> &insertButtons() const { return m_insert; }

Q_SIGNALS:
    void clearClicked();
    void styleClicked(int index, bool pressed);
    void insertClicked(const QString &text, bool superscript);

private:
    QToolButton *m_clear = nullptr;
    std::array<QToolButton *, kStyleButtons> m_style{};
    QList<QToolButton *> m_insert;
};

class TREdit;

// Binds one style bar to one editor at a time and routes the bar's clicks to it.
class TREStyleBarShare : public QObject
{
    Q_OBJECT
public:
    explicit TREStyleBarShare(tREstyleBar &bar, QObject *parent = nullptr);
    void bind(TREdit *editor);
    TREdit *bound() const { return m_editor; }
    tREstyleBar &bar() const { return m_bar; }

private:
    tREstyleBar &m_bar;
    TREdit *m_editor = nullptr;
};

// Edits a marked-up text in two synchronised views: the rich box shows the styles, the
// source box under it the marked-up text itself. The owner reads the source box's text.
class TREdit : public QFrame
{
    Q_OBJECT
public:
    explicit TREdit(QWidget *parent = nullptr);

    tRicheditX *richBox() const { return m_rich; }
    QLineEdit *sourceBox() const { return m_source; }

    // The source box's text, the edited value.
    QString text() const;
    // Sets the source box's text; it is parsed and shown in the rich box.
    void setText(const QString &markup);
    void Clear();

    // While off, edits in one box are not carried over to the other.
    bool active() const { return m_active; }
    void setActive(bool on) { m_active = on; }

    WinColour FontColor() const { return m_fontColor; }
    void setFontColor(WinColour c);
    WinColour richBackground() const { return m_background; }
    void setRichBackground(WinColour c);
    // Colour 0 is FontColor, 1..3 the derived colours; `light` their light variants.
    WinColour colour(int index, bool light) const;

    // Height of each box and the gap under each; the editor is 2 × (height + gap) high.
    void setBoxHeight(int height, int gap);

    const QList<REChar> &chars() const { return m_chars; }
    QString markup() const { return m_markup; }

    // The style bar's buttons; called by TREStyleBarShare.
    void setStyleButtons(const std::array<QToolButton *, tREstyleBar::kStyleButtons> &buttons);
    void applyStyle(int buttonIndex, bool pressed);
    void clearStyles();
    void insertText(const QString &text, bool superscript);

Q_SIGNALS:
    void OnEditChange();
    void OnEditEnter();
    void OnEditKeyDown(QKeyEvent *event);
    void OnRichEditKeyDown(QKeyEvent *event);
    void OnRichEditKeyPress(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void richChanged();
    void sourceChanged();
    void selectionChanged();
    void rebuildRich();
    void readRichBack();
    void showMarkup();
    void applyBits(REStyleSet bits, bool on);
    QTextCharFormat formatOf(REStyleSet style) const;
    REStyleSet styleOf(const QTextCharFormat &f) const;
    void layOut();

    tRicheditX *m_rich = nullptr;
    QLineEdit *m_source = nullptr;
    QList<REChar> m_chars;
    QString m_markup;
    int m_boxHeight = 0;
    int m_gap = 3;
    bool m_active = false;
    bool m_converting = false;
    bool m_settingButtons = false;
    WinColour m_fontColor = 0;
    WinColour m_background = 0xFFFFFF;
    std::array<WinColour, 4> m_colours{};
    std::array<WinColour, 4> m_light{};
    std::array<QToolButton *, tREstyleBar::kStyleButtons> m_buttons{};
};

} // namespace zep
