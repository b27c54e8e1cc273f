#pragma once

#include "textdb/gsdata.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

namespace zep {

// The line-option switches the word walker and the cell texts obey. The settings layer fills
// it from the committed line options.
struct TStreamSwitches
{
    std::array<bool, 5> variantBool{{true, true, true, true, true}}; // variants 1..5 shown
    bool toggles = true;                                             // toggle groups 0..2 shown
    bool TxtCmsShow = true;                                          // toggle groups 3..4 shown
    bool ShowNonEntries = false; // a non-entry place shows the form's own entry

    bool operator==(const TStreamSwitches &o) const = default;
};

// Walks the shown words of a word-code stream: hidden variants, switched-off toggle groups and
// excluded codes are passed over; verse markers are tracked on the way.
class TGndStream
{
public:
    static constexpr int kMaxExcluded = 51;

    // `stream` is the main text's stream; `committed` the switches copied by Prepare. Both
    // must outlive the walker.
    TGndStream(const TgsData &stream, const TStreamSwitches &committed);

    // Where the walk runs; the end is normally the text's last position.
    qint32 Start = 0;
    qint32 End = 0;

    // Resets the bracket flag, suffix, verse and new-verse flag, copies the switches and sets
    // the position to Start.
    void Prepare();
    // Advances to the next shown word; true when one was found.
    bool Next();
    // Back to the marker of the current verse, with the verse state recorded there.
    void RewindToVerse();

    // Look-ahead: true saves the place and stops verse tracking, false restores the place.
    bool VsMode() const { return m_vsMode; }
    void setVsMode(bool on);

    // Switches in use for this walk (copied by Prepare; callers may change them afterwards).
    std::array<bool, 5> variantBool{{true, true, true, true, true}};
    std::array<bool, 5> toggleFlag{{true, true, true, true, true}}; // groups 0..4

    // Excluded word codes (at most 51; more are ignored).
    void setExcluded(const QList<quint16> &codes);
    const QList<quint16> &excluded() const { return m_excluded; }

    // When set, walks the 16-bit codes of this file instead of the main text (read whole, and
    // again only when the name changes). False when it cannot be read (the walk then has an
    // empty stream).
    bool setStreamFile(const QString &path);
    // Walks `codes`, already read from the file `path` (shared, not copied).
    void setStream(const QString &path, const TgsData &codes);
    QString streamFile() const { return m_fileName; }
    // The stream the walk runs over.
    const TgsData &stream() const { return m_fileName.isEmpty() ? m_main : m_file; }

    // State of the walk.
    qint32 Pos = 0; // current position
    bool EndReached = false;
    quint16 Code = 0;   // current word code (0 when the walk ended on no word)
    qint32 WordPos = 0; // position of the current word
    int Verse = 1;
    char Suffix = ' ';
    qint32 VersePos = 0; // position of the current verse marker
    bool NewVerse = false;
    bool Bracket = false;
    int Variant = -1; // current variant 1..5, -1 none
    bool WordVisible = true;

private:
    void advance();

    const TgsData &m_main;
    const TStreamSwitches &m_committed;
    TgsData m_file;
    QString m_fileName;
    QList<quint16> m_excluded;
    quint64 m_excludedBits = 0; // bit c % 64 of every excluded code: most codes need no search
    bool isExcluded(quint16 c) const
    {
        return ((m_excludedBits >> (c & 63)) & 1) && m_excluded.contains(c);
    }
    bool m_vsMode = false;
    // Verse state at the last marker, and the place saved by VsMode.
    int m_markVerse = 1;
    char m_markSuffix = ' ';
    qint32 m_markPos = 0;
    qint32 m_savedPos = 0;
    int m_savedVerse = 1;
    char m_savedSuffix = ' ';
    qint32 m_savedVersePos = 0;
    bool m_savedEndReached = false;
    bool m_savedDone = false;
    bool m_done = true; // the end position has been passed
};

// Reads a file of 16-bit little-endian codes into `data`; false (and `data` empty) when it
// cannot be read.
bool readStreamFile(const QString &path, TgsData &data);

} // namespace zep
