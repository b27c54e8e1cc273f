#pragma once

#include "display/colours.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

class QTextCursor;

namespace zep {

class TRenderTxt;

// Lays out a translation or note text with inline control codes into word-wrapped lines inside
// a rectangle, and converts such texts to tag forms. Translations are stored as single bytes
// (each byte the character of the same code); notes are Unicode; both carry the same codes.
class Twtext
{
public:
    // Control codes of translation text.
    static constexpr char kBold = 2;
    static constexpr char kItalic = 25;
    static constexpr char kSuper = 20;
    static constexpr char kRed = 64;
    static constexpr char kBreak = 13;

    static constexpr int kMaxWords = 4097;
    static constexpr int kMaxWordLength = 255;
    static constexpr int kMaxRedWords = 100;
    static constexpr WinColour kRedColour = 0x0000FF;
    static constexpr WinColour kSuperColour = 0x808080;

    struct Word
    {
        int start = 0;  // offset in the text
        int length = 0; // at most 255
        int style = 0;  // renderer style bits: bold, italic, small (superscript)
        WinColour colour = 0;
        bool red = false;
        int width = 0;
        int raise = 0;
        bool blankAfter = false;
        bool breakAfter = false;
        bool redAfter = false; // a red mark follows the word
    };

    // Where a word went in the last Draw.
    struct Placed
    {
        int word = 0;
        int x = 0;
        int baseline = 0;
        WinColour colour = 0;
    };

    explicit Twtext(TRenderTxt &renderer) : m_r(renderer) {}

    // Font table and slot (20 translation, 21 note) the words are drawn in.
    void setFont(int table, int slot);
    void setJustify(bool on) { m_justify = on; }
    void setLineSpacing(int dy) { m_lineSpacing = dy; }
    void setTextColour(WinColour c) { m_textColour = c; }
    void setBackground(WinColour c) { m_background = c; }
    void setSuperscriptInTextColour(bool on) { m_superInTextColour = on; }
    // Horizontal extent outside which words are drawn faded.
    void setClipExtent(int left, int right);

    // A stretch of the text drawn with a bar under it (from 2 to 3 pixels below the baseline,
    // joined across the blanks between its words), its words in the bar's colour when
    // `colourText` is set. Kept for the following draws until set again.
    struct Mark
    {
        int start = 0; // offset in the text
        int length = 0;
        WinColour bar = 0;
        bool colourText = false;
    };
    void setMarks(const QList<Mark> &marks) { m_marks = marks; }

    // Cuts the text into words; throws std::out_of_range past 4097 words.
    void Parse(const QString &text);
    void Parse(const QByteArray &text) { Parse(QString::fromLatin1(text)); }
    void Parse(const char *text) { Parse(QByteArray(text)); }
    const QList<Word> &words() const { return m_words; }
    const QList<int> &redWords() const { return m_redWords; } // start offsets of red words

    // Lays the text out in rect from word startWord, skipping the first firstLine lines, and
    // draws on the renderer's canvas (nothing when it has none or measures only). Returns the
    // index of the first word that did not fit, or -1 when the text ended inside rect.
    int Draw(const QString &text, const QRect &rect, int firstLine = 0, int startWord = 0);
    int Draw(const QByteArray &text, const QRect &rect, int firstLine = 0, int startWord = 0)
    {
        return Draw(QString::fromLatin1(text), rect, firstLine, startWord);
    }
    int Draw(const char *text, const QRect &rect, int firstLine = 0, int startWord = 0)
    {
        return Draw(QByteArray(text), rect, firstLine, startWord);
    }
    int bottom() const { return m_bottom; } // y below the last line laid out
    int lineCount() const { return m_lines; }
    const QList<Placed> &placed() const { return m_placed; }

    // Tag forms: for export files (HTML-like, always balanced) and for the marked-up renderer.
    static QByteArray ExportTags(const QByteArray &text);
    static QString ExportTags(const QString &text);
    static QByteArray RendererTags(const QByteArray &text);
    static QString RendererTags(const QString &text);
    // Inserts the text into a rich-text document at the cursor, word by word with its format.
    void ToRichEdit(const QString &text, QTextCursor &cursor) const;
    void ToRichEdit(const QByteArray &text, QTextCursor &cursor) const
    {
        ToRichEdit(QString::fromLatin1(text), cursor);
    }
    void ToRichEdit(const char *text, QTextCursor &cursor) const
    {
        ToRichEdit(QByteArray(text), cursor);
    }

private:
    void measure(Word &w, const QString &text) const;

    TRenderTxt &m_r;
    int m_table = 0;
    int m_slot = 20;
    bool m_justify = false;
    int m_lineSpacing = 0;
    WinColour m_textColour = 0;
    WinColour m_background = 0xFFFFFF;
    bool m_superInTextColour = false;
    int m_clipLeft = -0x3FFFFFFF;
    int m_clipRight = 0x3FFFFFFF;
    QList<Word> m_words;
    QList<int> m_redWords;
    QList<Placed> m_placed;
    QList<Mark> m_marks;
    QString m_parsed;
    int m_bottom = 0;
    int m_lines = 0;
};

} // namespace zep
