#pragma once

#include "textdb/transliteration.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

// The one path between the text a user types or sees and the stored form of a row (the main
// text or a sublinear). Every window and the tool go through it.
//
// Entry point: RowTextForm::forRow(intLin, slot, folding, scriptOptions), then
//   stored(typed)      typed text (any Unicode normal form) as the row stores it: NFC, each
//                      character through the inverse of the row's character map, decomposed
//                      where the map holds only its parts (Greek accents, Hebrew points); a
//                      final sigma goes to sigma when the row has no final form;
//   pattern(typed)     stored(typed) in the compared form, for a search pattern;
//   compared(stored)   a stored text as the search compares it: final sigma as sigma, accents
//                      (Greek rows) or points (Hebrew rows) left out when folding asks for it;
//   shown(stored)      the stored text as the screen shows it, NFC;
//   normalised(stored) a stored text in its canonical form (marks in canonical order,
//                      composed where the row has a code for the composed character), for
//                      files written by other programs or older builders.
// Right-to-left rows are stored in reading order, the order in which they are typed, so
// nothing here reverses a text.

namespace zep {

class TCharMapList;
class TintLin;

// Optional folding of the compared form; off compares every stored mark.
struct TextFolding
{
    bool ignoreAccents = false; // Greek rows: accents, breathings, diaeresis, iota subscript
    bool ignorePoints = false;  // Hebrew rows: vowel points, dagesh, dots and cantillation

    bool operator==(const TextFolding &o) const = default;
};

enum class RowScript { Other, Greek, Hebrew };

// A stored text as the screen shows it (NFC) through `map` (null: each byte its own
// character), without building a whole form; markup tags stay as they are.
QString shownStoredText(const TCharMapList *map, const QByteArray &stored);

class RowTextForm
{
public:
    struct Conversion
    {
        QByteArray stored;
        QString unmapped; // characters without a stored form, each once; stored as '?'
        bool ok() const { return unmapped.isEmpty(); }
    };

    // A row without a character map: every character below 256 stands for itself.
    RowTextForm();
    RowTextForm(const TCharMapList &map, const TextFolding &folding);

    // The form of a loaded slot; slot 0 also takes the main text's script options
    // (transliteration typed in Latin letters).
    static RowTextForm forRow(const TintLin &intLin, int slot, const TextFolding &folding = {},
                              const ScriptOptions &mainText = {});

    Conversion convert(const QString &typed) const;
    QByteArray stored(const QString &typed) const { return convert(typed).stored; }
    QByteArray pattern(const QString &typed) const { return compared(stored(typed)); }
    QByteArray compared(const QByteArray &stored) const;
    QString shown(const QByteArray &stored) const;
    QByteArray normalised(const QByteArray &stored) const;

    RowScript script() const { return m_script; }
    // compared() changes some texts (a final sigma, a mark left out).
    bool folds() const { return m_folds; }
    // Identifies the compared form, so that a cache of compared texts sees a change.
    quint64 foldKey() const;

private:
    void build(const TCharMapList *map, const TextFolding &folding);
    bool encodeChar(char16_t c, QByteArray &out) const;
    QString shownBytes(const QByteArray &stored) const;

    std::array<char16_t, 256> m_drawn{};
    std::array<qint16, 256> m_fold{};      // compared byte, -1 left out
    std::array<quint8, 256> m_markClass{}; // canonical combining class of a mark byte, 0 else
    std::array<bool, 256> m_mark{};
    QHash<char16_t, uchar> m_codes; // drawn character -> code
    RowScript m_script = RowScript::Other;
    bool m_folds = false;
    bool m_precomposed = false; // some code draws a character that has a decomposition
    bool m_translit = false;    // main text typed as transliteration
    ScriptOptions m_scriptOptions;
};

} // namespace zep
