#pragma once

#include "textdb/passageref.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace zep {

class MessageSink;
class TtxtData;

constexpr qint16 kTagLinkFile = -5000;
constexpr qint16 kTagLinkDataBlock = 1000; // 40 bytes, inverted
constexpr qint16 kTagLinkCompat = 1010;    // n x 51, inverted
constexpr qint16 kTagLinkHeaderXml = 1100; // inverted
constexpr qint16 kTagLinkTextIndex = 5100; // (verse slots + 1) x 4
constexpr qint16 kTagLinkTextLinks = 5110; // n x 6
constexpr qint16 kTagLinkWordIndex = 5200; // (verse slots + 1) x 4
constexpr qint16 kTagLinkWordLinks = 5210; // n x 4

// Where the translation links live: ProgramDir + "textlinks/" holds each translation's
// label-indexed text (name + ".lit") and the link sets the user saves; the links the data
// builder derives from Strong tags are in its "built/" directory, which a new build replaces
// and which the user's own files take precedence over.
QString textLinksDir(const QString &programDir);
QString builtTextLinksDir(const QString &programDir);
QString labelIndexedTextName(const QString &translation);

// A span of a translation verse's marked-up text: characters start .. start + length - 1
// (1-based).
struct TTextLinkEntry
{
    qint16 id = -1;
    qint16 start = 0;
    qint16 length = 0;
    bool operator==(const TTextLinkEntry &o) const = default;
};

// A word of the main text: its stream place minus the place base of the entry's verse.
struct TWordLinkEntry
{
    qint16 id = -1;
    qint16 offset = 0;
    bool operator==(const TWordLinkEntry &o) const = default;
};

// A link in one translation verse: id, translation verse index and the stream position of
// that verse's marker in the main text.
struct TLinkRef
{
    qint16 id = -1;
    qint32 verse = -1;
    qint32 placeBase = 0;
};

// Word-link ids -109..-91 mark a word whose link lies id + 100 verses away.
inline bool isCrossVerseMarker(int id)
{
    return id >= -109 && id <= -91;
}

// The links of one translation slot: spans of its verse texts and word places of the main
// text sharing small ids within one verse. Entries are grouped by verse slot (translation
// verse index - base) through the two index arrays; each array has one entry per verse slot
// plus a closing one, so a verse's entries are [index[v], index[v + 1]).
class TTxtLink
{
public:
    enum ReadResult {
        ReadOk = 0,
        ReadNoFile = 1,   // missing or unreadable
        ReadWrongTag = 2, // not a link file, or another version
        ReadCorrupt = 3,  // truncated chunk, tables missing or inconsistent
    };
    static constexpr int kMaxId = 999;

    int slot = 0;
    QString dir;
    QString fileName;
    qint32 base = 0;

    QList<TTextLinkEntry> textLinks;
    QList<qint32> textIndex;
    QList<TWordLinkEntry> wordLinks;
    QList<qint32> wordIndex;

    TLinkRef active;
    qint16 prevActiveId = -1;
    qint32 prevActiveVerse = -1;
    TLinkRef newLink{0, -1, 0};
    TLinkRef crossLink;
    TTextLinkEntry hoveredSpan;
    TWordLinkEntry hoveredWord;
    TWordLinkEntry rawHoveredWord{0, 0};
    TLinkRef rawRef{0, -1, 0};

    QByteArray dataBlock;
    QList<QByteArray> compatEntries;
    QByteArray headerXml;
    QDomDocument xml;

    // The editor's log.
    std::function<void(const QString &)> log;

    // An empty set: `verseSlots` verses from the base on.
    void Init(int slotNo, qint32 baseVerse, int verseSlots);
    int verseSlots() const { return textIndex.isEmpty() ? 0 : int(textIndex.size()) - 1; }
    int lastTextLink() const { return int(textLinks.size()) - 1; }
    int lastWordLink() const { return int(wordLinks.size()) - 1; }

    // Reads the file at dir + "/" + fileName. On any failure the set is left as it was.
    ReadResult Read(const QString &path);
    // Writes the set to `path` in one piece; false with `error` set when that failed. The
    // file's dates are the time of writing, or `written` (days since 30 December 1899) when
    // not negative.
    bool Write(const QString &path, QString *error = nullptr, double written = -1) const;
    QByteArray encode(double written = -1) const;
    // Parses a link file into this set; the set is left unchanged unless ReadOk.
    ReadResult decode(const QByteArray &file);

    // The verse's entry ranges; empty when the verse is not in the tables.
    QList<TTextLinkEntry> verseSpans(qint32 verse) const;
    QList<TWordLinkEntry> verseWords(qint32 verse) const;

    void FreeId(qint32 verse);
    void AddSpan(const QByteArray &text, int position);
    void AddWord(qint32 place);
    void AddCrossWord(qint32 place);
    TTextLinkEntry SpanAt(qint32 verse, int position) const;
    TWordLinkEntry WordAt(qint32 verse, qint32 offset) const;
    void RemoveOrphans(const TLinkRef &reference);
    void DeleteSpan();
    void DeleteWord();
    void DeleteVerseSpans();

    // The word around a 1-based position of a verse text: false when the position is on a
    // separator (or outside the text).
    static bool WordExtent(const QByteArray &text, int position, int *start, int *end);

private:
    int verseSlot(qint32 verse) const; // -1 when outside the tables
    bool checkNewId();
    void insertWord(qint32 verse, qint16 id, qint32 offset);
    void removeText(int v, int i);
    void removeWord(int v, int i);
    void mergeSpans(int v, const QByteArray &text);
};

// Link mode state shared by the interlinear window, the translations panel and the editor.
struct TLinkState
{
    bool linkMode = false;
    bool editMode = false;
    bool overTranslation = false;
    bool overWord = false;
    int hoveredWindow = 0; // 1 the interlinear window, 2 the translations panel
    int hoveredColumn = 0;
    int hoveredRow = -1;
    int hoveredChar = -1;
    int hoveredCell = -1;
    int prevHoveredWindow = -1;
    bool repaintRequest = false;
};

// The link sets of every translation slot, with the text-data readers that number their
// verses. Slots are indexed by translation slot number.
class TTxtLinkStore
{
public:
    static constexpr int kMaxSlots = 11;

    explicit TTxtLinkStore(MessageSink &messages);
    ~TTxtLinkStore();
    TTxtLinkStore(const TTxtLinkStore &) = delete;
    TTxtLinkStore &operator=(const TTxtLinkStore &) = delete;

    QString directory;
    // Read when `directory` has no link file of the slot; never written.
    QString builtDirectory;
    QString suffix; // names the main text
    int count = 0;  // slots listed in the editor
    TLinkState state;

    void setFileName(int slot, const QString &name);
    QString fileName(int slot) const;
    // The slot's link file: directory + name up to its first "." + "_" + suffix + ".tlk".
    QString linkPath(int slot) const;
    // The file Load reads: linkPath, or its namesake in builtDirectory when only that exists.
    QString readPath(int slot) const;

    // Opens the slot's text data (once) and reads the slot's link file unless the set already
    // came from it. A missing file does nothing; a damaged one is reported and leaves the old
    // set in place.
    TTxtLink::ReadResult Load(int slot);
    // Re-reads the slot's set from its file even when it came from it.
    TTxtLink::ReadResult Reload(int slot);
    // A new empty set numbered by the slot's label index; false without text data.
    bool Init(int slot);
    bool Save(int slot, QString *error = nullptr);

    TTxtLink *set(int slot) const;
    TtxtData *textData(int slot) const;
    // The slot's verse index of the labels, -1 when not found.
    qint32 translationVerse(int slot, const tbcvs &labels) const;
    // The labels of a verse index of the slot.
    tbcvs verseLabels(int slot, qint32 verse) const;

    std::function<void(const QString &)> log;

private:
    struct Slot
    {
        QString fileName;
        std::unique_ptr<TtxtData> data;
        std::unique_ptr<TTxtLink> links;
    };
    bool ensureData(int slot);
    TTxtLink::ReadResult read(int slot, bool force);

    MessageSink &m_messages;
    std::array<Slot, kMaxSlots> m_slots;
};

} // namespace zep
