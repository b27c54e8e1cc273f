#pragma once

#include "textdb/wordentrylist.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

class QIODevice;

namespace zep {

// Slot 0 is the main text, slots 1..19 the sublinears; slot -1 is scratch space for reading a
// file's header alone.
constexpr int kMaxWordLists = 20;
constexpr int kScratchSlot = -1;
constexpr int kLastSlot = 20;
constexpr int kMaxEntryText = 255;

// Chunk tags of a word-list file.
constexpr qint16 kTagDataBlock = 1000;
constexpr qint16 kTagCompatibility = 1010;
constexpr qint16 kTagCompatibilityAlt = 4010;
constexpr qint16 kTagHeaderXml = 1100;
constexpr qint16 kTagEntryRecords = 4020;
constexpr qint16 kTagEntryTexts = 4030;

constexpr int kDataBlockSize = 40;
constexpr int kCompatEntrySize = 51;
constexpr int kCompatEntries = 3;
constexpr int kEntryRecordSize = 6;

// Date-time values as stored: days since 30 December 1899, the time of day as the fraction.
double toStoredDateTime(const QDateTime &t);
QDateTime fromStoredDateTime(double days);

// The data version of a word list and of a compatibility entry.
struct TVersion4
{
    qint32 nMajor = 0;
    qint32 nMinor = 0;
    qint32 nRelease = 0;
    qint32 nBuild = 0;

    bool operator==(const TVersion4 &o) const = default;
};

// The 40-byte data block: 8 uninterpreted bytes, the data version, creation and modification.
struct TDataBlock
{
    QByteArray lead = QByteArray(8, '\0');
    TVersion4 verData;
    double dateCreate = 0;
    double dateModify = 0;

    static TDataBlock decode(const QByteArray &bytes); // missing bytes read as 0
    QByteArray encode() const;                         // exactly 40 bytes
};

// One 51-byte compatibility entry: a code of at most 10 characters, the program version it
// requires, and 24 bytes kept as stored.
struct TCompatEntry
{
    QByteArray code;
    TVersion4 required;
    QByteArray rest = QByteArray(24, '\0');

    static TCompatEntry decode(const QByteArray &bytes);
    QByteArray encode() const; // exactly 51 bytes
};

// One of the three fonts of a slot (layout kinds 0..2).
struct TSublFont
{
    QString name;
    qint32 height = 0;
    qint32 colour = 0;
    qint32 dyH = 0;
    qint32 dyL = 0;

    bool operator==(const TSublFont &o) const = default;
};

// One word-list slot.
struct Tsubl
{
    QByteArray dataBlock = QByteArray(kDataBlockSize, '\0'); // as read
    std::array<QByteArray, kCompatEntries> compat;           // 51 bytes each, as read (empty: none)
    qint32 capacity = 0;                                     // size of the entry table
    qint32 count = 0;                                        // number of entries N
    QString fileName; // "TL_KJV.wl"; slot 0: main text name + ".WL0"
    bool visible = false;
    qint32 remap = 0;
    bool rtl = false;
    std::array<TSublFont, 3> fonts;
    QString type;
    qint32 charTableCount = 0;
    QString charTableText1;
    QString charTableText2;
    QString id; // filled with the file name up to its first "." when empty
    // The row's name in words as the preset gives it ("English (KJV)"); empty: the identifier.
    QString displayName;
    QString desS;
    QString helpFP;
    QString rights;
    QString lng;          // "hebrew" for a Hebrew main text
    QByteArray headerXml; // UTF-8 as read
    qint32 pWhm = 0;      // 1 when the identifier is "P_WHM" ignoring case

    // Edit bookkeeping: edits since the last backup, last local backup and last upload.
    qint32 editCount = 0;
    double lastLB = 0;
    double lastUB = 0;

    TDataBlock data() const { return TDataBlock::decode(dataBlock); }
    void setData(const TDataBlock &d) { dataBlock = d.encode(); }
    TCompatEntry compatEntry(int i) const; // i in 0..2, an empty entry when not stored

    // Clears what the header XML and its chunk give (texts, remap, rtl, flags, table).
    void clearHeaderFields();
    // What a user sees as the row's name: the preset's display name, else the identifier,
    // else the file name up to its first ".".
    QString caption() const;
};

// Spacing of one layout kind.
struct TWlSpacing
{
    qint32 lineSpacing = 0;
    qint32 spaceBefore = 0;
    qint32 spaceAfter = 0;
    qint32 wordSpacing = 0;

    bool operator==(const TWlSpacing &o) const = default;
};

// The slot table: slots -1..20, spacing per layout kind, and the number of slots in use.
class TWl
{
public:
    // Throws std::out_of_range outside -1..20.
    Tsubl &slot(int index);
    const Tsubl &slot(int index) const;
    Tsubl &operator[](int index) { return slot(index); }
    const Tsubl &operator[](int index) const { return slot(index); }
    static bool validSlot(int index) { return index >= kScratchSlot && index <= kLastSlot; }

    std::array<TWlSpacing, 3> spacing;
    quint8 count = 1; // 1..20

private:
    std::array<Tsubl, kLastSlot - kScratchSlot + 1> m_slots;
};

// Character map of one slot: per source code, three values, the second being the character
// drawn for it.
struct TCharMapEntry
{
    quint16 source = 0;
    quint16 draw = 0;
    quint16 extra = 0;

    bool operator==(const TCharMapEntry &o) const = default;
};

class TCharMapList
{
public:
    TCharMapList() { reset(); }
    void reset();                        // every code maps to itself
    TCharMapEntry &operator[](int code); // throws std::out_of_range outside 0..255
    const TCharMapEntry &operator[](int code) const;
    quint16 drawn(int code) const
    {
        return code >= 0 && code < 256 ? m_map[code].draw : quint16(code);
    }
    bool isIdentity() const;

private:
    std::array<TCharMapEntry, 256> m_map;
};

// What the header XML of a word list says.
struct WordListHeader
{
    bool parsed = false;
    QString lng, id, desS, helpFP, rights, type;
    qint32 remap = 0;
    bool rtl = false;
    bool hasCharTable = false;
    qint32 charTableCount = 0;
    QString charTableText1, charTableText2, charSource, charTarget;
};

// Parses header XML; `parsed` is false (and everything empty) when it is not XML.
WordListHeader parseWordListHeader(const QByteArray &xml);

// Applies a parsed header to a slot and its character map: the texts, remap, rtl, character
// table (the map is rebuilt when source and target have the same length, else remap := 0)
// and the P_WHM flag.
void applyWordListHeader(const WordListHeader &h, Tsubl &slot, TCharMapList &map);

// Reads a whole word-list file held in memory into a slot. Returns the number of expected
// parts that were missing (file header, data block, compatibility entries, header XML, entry
// records, entry texts): 0 = success, 6 = not a word-list file.
int parseWordListFile(const QByteArray &file, Tsubl &slot, WordEntryList &entries,
                      TCharMapList &map, QString *charSource = nullptr,
                      QString *charTarget = nullptr);

// parseWordListFile without the entries, from an open file: the header parts and the entry count
// (`slot.count`), seeking past the entry records and texts. Returns the parts missing as
// parseWordListFile counts them; the texts are counted by their chunk alone.
int readWordListSummary(QIODevice &file, Tsubl &slot, TCharMapList &map,
                        QString *charSource = nullptr, QString *charTarget = nullptr);

// Reads only the data block, compatibility entries and header XML. Returns the number of
// those parts missing, the file header counted: 0 = all four found, 4 = not a word-list file.
int parseWordListHeaderChunks(const QByteArray &file, Tsubl &slot, TCharMapList &map);

} // namespace zep
