#pragma once

#include "display/txtdrw.h"
#include "notes/translink.h"
#include "notes/trnnote.h"
#include "notes/ui/verseboxpainter.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace zep {

class TIntLinWin;
class TIntLinColumns;
class TintLin;
class TRenderTxt;
class TSettings;
class Twtext;

// Finds the character under a point of a drawn translation verse by laying the verse out
// again as its box drew it (the translation font of the settings at their zoom).
class TLinkCharFinder
{
public:
    explicit TLinkCharFinder(const TSettings &settings);
    ~TLinkCharFinder();
    TLinkCharFinder(const TLinkCharFinder &) = delete;
    TLinkCharFinder &operator=(const TLinkCharFinder &) = delete;

    // 1-based position in item.content of the character under `p` (box coordinates as
    // item.text), -1 when the point is on no character of the text.
    int charAt(const TCellVsItem &item, const QPoint &p);

private:
    void ensureFonts();

    const TSettings &m_settings;
    std::unique_ptr<TRenderTxt> m_render;
    std::unique_ptr<Twtext> m_wtext;
    QString m_fontKey;
};

// The columns of a window as the link handling sees them.
struct TLinkColumns
{
    std::function<int()> count;
    // Translation slot shown by column 1..count, -1 when it shows no translation.
    std::function<int(int column)> slot;
    std::function<const TCellVs *(int column)> verses;
};

// A word cell of the first shown verse with its Strong sublinear text ("G1234").
struct TStrongCell
{
    qint32 place = 0;
    QByteArray strong;
};

// Hover, click and key handling of translation links, and the highlight rule of the layout.
// It reads the windows only through the hooks below, so the main window wires it once:
//   interlinear / panel: the columns of the interlinear window (1) and the panel (2);
//   verseCount / verseAt: the layout's verse list of bank 0;
//   mainPosition: the main-text position of a translation verse's labels (-1 unknown);
//   repaintInterlinear / repaintPanel: served when the repaint request is set.
class TTxtLinkHover
{
public:
    explicit TTxtLinkHover(TTxtLinkStore &store) : m_store(store) {}

    TLinkColumns interlinear;
    TLinkColumns panel;
    std::function<int()> verseCount;
    std::function<TvsInfo(int entry)> verseAt;
    std::function<qint32(const tbcvs &labels)> mainPosition;
    // The book label the translations' label index uses for a verse list book label (the
    // main text's abbreviation); unset: the same label.
    std::function<QByteArray(const QByteArray &book)> bookCode;
    std::function<void()> repaintInterlinear;
    std::function<void()> repaintPanel;
    // Editor outputs: the labels 1..4 and the log.
    std::function<void(int label, const QString &text)> setLabel;
    std::function<void(const QString &line)> log;
    std::function<void()> clearLog;
    // The Strong-tagged verse text, when UseStrong links a word to an existing span.
    std::function<void(const QByteArray &tagged)> showTagged;

    // The mouse over a translation box: window 1 or 2, column, shown-verse row, 1-based
    // character position in that verse's text (-1 when on none).
    void TranslationHover(int window, int column, int row, int charPos);
    // The mouse moved onto another word cell: its main-text place.
    void WordHover(qint32 place);
    void TranslationClick(int column, int row, int charPos, bool ctrl);
    void WordClick(qint32 place, bool ctrl);
    void ClickElsewhere();
    // Delete over a word cell (onWord) or over a translation box.
    void DeleteKey(bool onWord, qint32 place);
    void CtrlDeleteKey();
    void Repaint();
    void Clear();

    // Links the cells' words to the words of columns 2 and 3 that carry the same Strong
    // number in column 1's tagged text ("word<s>1234</s>"); the second shown verse of each
    // column is the one linked. The clean-text position of each word goes to the log.
    void UseStrong(const QList<TStrongCell> &cells);
    // Position (1-based) in the untagged text of the word before the j-th (1-based) tag of
    // the number in a tagged text; -1 when there is no such tag.
    static int StrongWordPosition(const QByteArray &tagged, const QByteArray &number, int j);

    // The highlight rule for the first visible row of the cell at `place`.
    QByteArray LinkHighlight(const QByteArray &text, qint32 place) const;
    // The same rule for the spans of a verse drawn in column 1..10 of the interlinear window:
    // the link under construction in 0xFF33FF, the link under the mouse in red, any other in
    // 0xFF5555 in the edit mode only.
    QList<VerseBoxPainter::Mark> LinkMarks(int column, const TCellVsItem &verse) const;

    // Installs the window's and the layout's hooks (and a filter for Delete). Presses read
    // Ctrl from the keyboard state. All four must outlive this object's use by the window.
    void attach(TIntLinWin &window, TTxtDrw &layout, TIntLinColumns &columns,
                TLinkCharFinder &finder, TintLin &intLin);

private:
    // Ends the link being made in every slot, dropping the half of it that has no partner.
    void closeNewLinks();

    struct Found
    {
        TWordLinkEntry entry;
        qint32 verse = -1;
        qint32 base = 0;
        TWordLinkEntry raw{0, 0};
        TLinkRef rawRef{0, -1, 0};
    };
    int verseEntryOf(qint32 place) const;
    tbcvs entryLabels(const TvsInfo &info) const;
    Found findWord(int slot, qint32 place) const;
    qint32 rowVerse(const TLinkColumns &cols, int column, int row) const;
    qint32 itemVerse(int slot, const TCellVsItem &item) const;
    TTxtLink *columnSet(const TLinkColumns &cols, int column) const;
    QByteArray rowText(const TLinkColumns &cols, int column, int row) const;
    template <typename F> void forInterlinearSets(F f) const;

    TTxtLinkStore &m_store;
    int m_lastColumn = 0;
    int m_lastRow = -1;
    int m_lastWindow = 1;
    int m_lastChar = -1;
    qint32 m_lastPlace = -1;
};

} // namespace zep
