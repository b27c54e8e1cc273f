#pragma once

#include "search/positionmap.h"
#include "search/searchstr.h"
#include "search/srchquery.h"
#include "search/verseindex.h"
#include "search/wordstartindex.h"
#include "textdb/gsdata.h"
#include "textdb/rowtext.h"
#include "textdb/wordlist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace zep {

class MessageSink;
class TGndStream;
class TgsData;
class TintLin;
struct TPassageRef;

constexpr int kMaxSearchItems = 32000;
constexpr int kEntryMapSlots = 64001;
constexpr quint8 kUnusedAltCount = 255;

// One found entry of a word cell with the alternative that matched in every used row.
struct TSrchItem
{
    quint16 EntryId = 0;
    std::array<quint8, kSearchRows> AltOrdinal{}; // unused rows: 0
    std::array<quint8, kSearchRows> AltCount{};   // ring sizes; unused rows: 255

    TSrchItem() { AltCount.fill(kUnusedAltCount); }
    bool operator==(const TSrchItem &o) const = default;
};

// Result list of one word cell. Items are numbered from 1.
class TSrchList
{
public:
    TSrchList();

    int count() const { return int(m_items.size()); }
    // Item i (1-based); throws std::out_of_range outside 1..count.
    const TSrchItem &item(int i) const { return m_items.at(std::size_t(i - 1)); }
    // False (nothing added) when the list already holds 32000 items.
    bool append(const TSrchItem &item)
    {
        if (m_items.size() >= std::size_t(kMaxSearchItems))
            return false;
        m_items.push_back(item);
        return true;
    }
    void clear();

    // Occurrence counters of item i (1-based), filled by CountOccurrences.
    qint32 TxtCount(int i) const { return i >= 1 && i <= count() ? m_txt[std::size_t(i - 1)] : 0; }
    qint32 SubCount(int i) const { return i >= 1 && i <= count() ? m_sub[std::size_t(i - 1)] : 0; }

    // Index of the last item with that id, 0 when none (ids outside the map give 0).
    quint16 EntryMap(qint32 id) const
    {
        return id >= 0 && id < kEntryMapSlots ? m_map[std::size_t(id)] : quint16(0);
    }
    // Sorts the items by EntryId and rebuilds the map.
    void sortByEntry();
    void rebuildEntryMap();
    // A copy of `o` that leaves the large map alone but for the ids either list holds.
    void assignFrom(const TSrchList &o);

    bool AllRenderings = false;
    std::array<bool, kSearchRows> RowFlags{}; // rows holding a pattern in this cell
    quint8 FirstRow = 0;

private:
    friend class TSearch;
    bool walkCostsMoreThanMap() const;
    std::vector<TSrchItem> m_items;
    std::vector<qint32> m_txt;
    std::vector<qint32> m_sub;
    std::vector<quint16> m_map;
};

// Result lists of all word cells.
struct tWLresults
{
    std::array<TSrchList, kMaxWordCells> Lists; // index = cell - 1
    quint8 CellCount = 0;
    std::array<bool, kSearchRows> RowFlags{}; // row used by any cell

    void clear();
};

// One hit of a verse search.
struct THitRecord
{
    qint32 WordPos = 0;    // the word that completed the hit
    qint32 VerseStart = 0; // the marker of its verse
    quint16 VerseNr = 0;

    bool operator==(const THitRecord &o) const = default;
};

class TranslationSearchSource;

// A translation's words as a search tests them (formatting codes removed) and its word codes,
// made once per translation so that no search reads or decodes them.
struct TranslationSearchIndex
{
    qint32 words = 0;
    QByteArray blob;
    std::vector<qint32> start; // words + 1 offsets into blob
    WordStartIndex starts;     // of the words in blob
    QString file;              // the word-code file `codes` was read from
    TgsData codes;
    VerseIndex verses; // of `codes`

    // `codeFile`: the source's word-code file.
    static TranslationSearchIndex build(const TranslationSearchSource &src,
                                        const QString &codeFile);
};

// What a translation search needs from one translation: its word index and the file of its
// word codes. The translation store implements it.
class TranslationSearchSource
{
public:
    virtual ~TranslationSearchSource() = default;
    virtual qint32 wordCount() const = 0;
    virtual QByteArray wordText(qint32 word) const = 0;
    // The codes of punctuation words (at most 51) passed over by a plain-words search.
    virtual QList<quint16> excludedCodes() const = 0;
    // The translation's word-code file, the walk of a verse search runs over it.
    virtual QString wordCodeFile() const = 0;
    // Place of a passage; nullopt when it is not in the translation.
    virtual std::optional<qint32> positionOf(const TPassageRef &p) = 0;
    // Place one verse on from `position`, clamped to the end.
    virtual qint32 nextVerse(qint32 position) = 0;
    // Last place of the word-code file (the end of a search over the whole translation).
    virtual qint32 lastPosition() const = 0;
    // The passage of a place as "MAT 1:1".
    virtual QString passageLabel(qint32 position) = 0;
    // The index made when the translation was opened; null when the source keeps none (the
    // engine then makes its own).
    virtual const TranslationSearchIndex *searchIndex() const { return nullptr; }
};

// The search engine: word-list search per cell, then the verse search over the kept entries.
class TSearch
{
public:
    TSearch(TintLin &intLin, MessageSink &messages);
    ~TSearch();

    // The query being run; must outlive the search.
    void setQuery(tSrchQuery *query) { m_query = query; }
    tSrchQuery *query() const { return m_query; }
    // Gives the translation of slot 1..10, or null when none is open there.
    std::function<TranslationSearchSource *(int trnNr)> Translations;
    // Called with the status text while the verse search runs and at its end.
    std::function<void(const QString &)> StatusChanged;
    // Called after SearchRendering with the new result (the results panel shows it).
    std::function<void()> ResultReady;

    tWLresults FoundLists;
    tWLresults SearchLists;
    quint8 ResultTarget = 0; // 0: word-list searches fill FoundLists; 1: SearchLists
    TSearchStr SearchStr;
    // How entry texts are compared with the patterns (accents, points); the patterns are
    // made with the same folding (interlinearRowForms).
    TextFolding Folding;
    PositionMap Map; // the hit positions
    QList<THitRecord> Hits;
    qint32 HitCount = 0;
    qint32 VerseCount = 0;
    qint32 ItemCount = 0;

    // Interlinear word-list search of cell 1..10. False when the cell has no pattern or one
    // of its patterns is refused (the error has been shown).
    bool WordListSearch(int cell);
    // Translation word-list search of cell 1..10 into FoundLists.
    bool TrnWordListSearch(int cell);
    // Runs the word-list search of cells 1, 2, ... until a cell without patterns; sets the
    // result's cell count. The number of cells searched.
    int WordListSearchAll();
    // Range ends of the query as places. False when a range text is not a passage.
    bool SetSearchRange(QString *error = nullptr);
    // The verse search over SearchLists.
    void VerseSearch(bool useMap = true);
    void CountOccurrences(int cell);
    void SearchRendering(int row, quint16 entryId, quint8 ordinal);
    // First record 1..N-1 of the row's list whose text equals `text` ignoring ASCII case;
    // the last record number when none does.
    qint32 FindEntry(int row, const QByteArray &text) const;

    // Starts building the indexes of the rows loaded now, beside the caller, so that the
    // first search of each row finds its index made (a program calls it once its text is
    // loaded; a single search need not: it builds only the indexes of the rows it uses).
    void PrepareIndexes();

    QString StatusText() const;
    // Keeps every found entry: SearchLists := FoundLists.
    void KeepAllFound();

    static QString limitWarningText();
    static QString trnLimitText();

    // The rows a result list's alternatives check reads, and their selectors.
    struct CellCheck
    {
        const TSrchList *list = nullptr;
        int rows = 0;
        std::array<quint8, kSearchRows> row{};
        std::array<const tWLxData *, kSearchRows> selectors{};
        // With one row: the ordinals each id accepts, as a bit set; per item that ends its id's
        // run (the one the entry map names) 1 + the index of its id's set, 0 for the others.
        bool byOrdinal = false;
        std::vector<quint16> setOfItem;
        std::vector<std::array<quint64, 4>> ordinals;
    };

private:
    using CodeBits = std::vector<std::uint64_t>; // one bit per word code
    void fillCellCheck(CellCheck &c, const TSrchList &list) const;
    bool accepts(const CellCheck &c, qint32 pos, quint16 code, bool useMap) const;
    static bool acceptsOrdinal(const CellCheck &c, qint32 pos, quint16 code);
    // The codes a list accepts whatever the rendering (all renderings, or no sublinear row).
    static CodeBits acceptedCodes(const TSrchList &list, bool useMap);
    void oneCellSearch(const quint16 *codes, qint32 start, qint32 end, const TGndStream &gs,
                       bool useMap, const VerseIndex &index);
    bool passesAlternatives(const TSrchList &list, const TSrchItem &item, qint32 pos) const;
    bool furtherCells(TGndStream &gs, int cells, bool useMap, bool translation);
    bool phraseRun(TGndStream &gs, int cells, bool useMap);
    void listWord(qint32 pos, qint32 verseStart, quint16 verseNr, bool interlinear, int cells);
    void applyHit(qint32 verseStart, quint16 verseNr, bool interlinear, int cells, bool &changed,
                  bool &lastBit);
    int loadedRows() const;
    static bool togglesBetween(const TgsData &stream, qint32 from, qint32 to);
    static CodeBits codeBitsOf(const TSrchList &list);
    // The last place in a verse of a code of each further cell (-1: none).
    struct VerseCodes
    {
        qint32 verse = -1;
        std::array<qint32, kMaxWordCells> last{};
        qint32 first = 0;       // the verse's first place after its marker
        qint32 lastPlace = 0;   // its last place within the search
        bool wordsOnly = false; // no control code from `first` to `lastPlace`
        bool anyShown = false;  // a word there that is not passed over as excluded
    };
    // The further cells of a verse of words alone, read from the codes as the walker would
    // read them; the walker is left alone.
    bool furtherCellsOfWords(const quint16 *codes, const VerseCodes &verse, qint32 pos, int cells,
                             bool useMap, const QList<quint16> &excluded,
                             const std::vector<CodeBits> &cellCodes);
    static bool mayComplete(const quint16 *codes, qint32 pos, qint32 verseStart, qint32 end,
                            int logicMode, const std::vector<CodeBits> &cells,
                            const QList<quint16> &excluded, VerseCodes &seen);
    static qint32 controlRunStart(const quint16 *codes, qint32 start, qint32 pos);
    static bool shownAfterRun(const quint16 *codes, qint32 run, qint32 pos, const TGndStream &gs);
    tWLresults &target() { return ResultTarget == 1 ? SearchLists : FoundLists; }

    // A walker over a translation's word-code file, and the look-ahead one. They live as long
    // as the engine because a walker reads its file again only when the name changes: a walker
    // made for each search would read the whole translation every time.
    TGndStream &translationWalker(TranslationSearchSource &src, bool lookAhead);

    TintLin &m_intLin;
    MessageSink &m_messages;
    std::unique_ptr<TGndStream> m_trnWalk;
    std::unique_ptr<TGndStream> m_trnLook;
    tSrchQuery *m_query = nullptr;
    tSrchQuery m_ownQuery;
    std::vector<qint32> m_pending;
    std::array<CellCheck, kMaxWordCells> m_checks; // of the verse search running

    // The distinct texts of a sublinear's word list, so that a text shared by many entries is
    // tested once. The snapshot shares the list's data: any change to the list detaches it, and
    // the index is rebuilt when the snapshot no longer shares the list.
    struct RowTexts
    {
        WordEntryList snapshot;
        quint64 foldKey = 0;        // the compared form the texts are in (0: as stored)
        QList<QByteArray> compared; // per entry its compared text, when the row folds
        QByteArray comparedTexts;   // the same for the main text, one after another
        std::vector<qint32> textOf; // per entry: index into texts
        std::vector<QByteArrayView> texts;
        std::vector<quint64> masks; // TSearchStr::textMask of each text
        // The ring of entry e (below `owners`) as text indexes:
        // ringText[ringStart[e] .. ringStart[e + 1]).
        qint32 owners = 0;
        std::vector<qint32> ringStart;
        std::vector<qint32> ringText;
        // The places in ringText that hold text t, in order:
        // textPlaces[placeStart[t] .. placeStart[t + 1]); placeOwner: the entry of each place.
        std::vector<qint32> placeStart;
        std::vector<qint32> textPlaces;
        std::vector<qint32> placeOwner;
        WordStartIndex starts;
        quint64 generation = 0; // a number no other index of the engine had
    };
    // `owners`: how many entries own a ring (the main text's entry count).
    const RowTexts &rowTexts(int row, qint32 owners, const RowTextForm &form);
    static void buildRowTexts(RowTexts &ix, qint32 owners, const RowTextForm &form);
    // The index of the main text's texts (row 0), kept in m_rowTexts[0].
    const RowTexts &mainTexts(const RowTextForm &form);
    static void buildMainTexts(RowTexts &ix, const RowTextForm &form);
    std::array<RowTexts, kSearchRows> m_rowTexts;
    quint64 m_generations = 0;
    // The outcome of the last pattern of each cell tested against each row's texts, kept so
    // that a search run again (another logic mode or range) does not test them again.
    struct TestedTexts
    {
        quint64 generation = 0; // of the index tested
        QByteArray pattern;
        bool caseSens = false;
        std::vector<qint32> matched; // the texts that match, in order
    };
    std::array<std::array<TestedTexts, kSearchRows>, kMaxWordCells> m_tested; // [cell - 1][row]
    // The compared form of each row, made again only when its character map or the folding
    // changes (making one is far dearer than a search's look at the map).
    struct FormOfRow
    {
        std::array<quint16, 256> drawn{};
        TextFolding folding;
        std::optional<RowTextForm> form;
    };
    const RowTextForm &rowForm(int row);
    std::array<FormOfRow, kSearchRows> m_forms;
    // The indexes of the rows loaded when the engine was made, built beside the user interface
    // so that even the first search of a row finds its index; each thread writes only its
    // row's entry, taken over (joined) when the row is first searched.
    void takePrepared(int row);
    std::array<RowTexts, kSearchRows> m_prepared;
    std::array<std::thread, kSearchRows> m_preparing;
    // The verse index of the main text, prepared the same way.
    const VerseIndex &streamVerses();
    void takePreparedVerses();
    VerseIndex m_streamVerses;
    VerseIndex m_preparedVerses;
    std::thread m_preparingVerses;

    // The index of a source that keeps none, made at its first search.
    const TranslationSearchIndex &translationIndex(const TranslationSearchSource &src);
    const TranslationSearchSource *m_ownIndexSource = nullptr;
    TranslationSearchIndex m_ownIndex;
};

} // namespace zep
