#pragma once

#include "textdb/calcpos.h"
#include "textdb/gndstream.h"
#include "textdb/gsdata.h"
#include "textdb/wordlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace zep {

class MessageSink;

// Slot indexes of the sublinears other parts reach by name (0 when not loaded).
struct TSpecialSlots
{
    int TL_KJV = 0;
    int strong = 0;
    int Lemma = 0;
    int Transliteration = 0;
    int P_WHM = 0;
    int CGTS = 0;
    int CHES2 = 0;
    int CGES_id = 0;

    // Records `slot` when `fileName` (ignoring case) is one of the special names; the
    // "P_WHM.wl" slot only when `pWhm` is set.
    void note(const QString &fileName, int slot, bool pWhm);
    bool operator==(const TSpecialSlots &o) const = default;
};

struct TVerseAt
{
    int verse = 0;
    char suffix = ' ';
};

struct TMoveVerses
{
    qint32 position = 0;
    int verse = 0;
    char suffix = ' ';
};

struct TWordNumber
{
    int verse = 0;
    int word = 0;
};

// How much of each word list LoadAtStartUp reads: everything, or the slot table alone (header
// parts and entry counts, no entries or selectors) for work that touches few rows.
enum class WordListDepth { Entries, Headers };

// The interlinear database of one main text: its word lists, word-code stream, selector
// arrays and book table.
class TintLin : public VerseLocator
{
public:
    TintLin();
    ~TintLin() override;

    // Directories and names.
    QString InterlinearDir; // ends in "/"
    QString MainTextName;
    QString MainTextNameCommitted;
    QString DataDir; // InterlinearDir + MainTextName + "/"
    QString DataDirCommitted;
    // MainTextName, DataDir and slot 0's file name for a main text.
    void setMainText(const QString &name);

    // Working and committed slot tables.
    TWl Wl;
    TWl WlCommitted;

    // Per slot 0..19: entries, character map; per slot 1..19: selectors.
    std::array<WordEntryList, kMaxWordLists> Entries;
    std::array<TCharMapList, kMaxWordLists> CharMaps;
    std::array<tWLxData, kMaxWordLists> Selectors;
    QString CharSource; // source and target characters of the last character table read
    QString CharTarget;

    TgsData Gs;
    TCalcpos &Calcpos() { return m_calcpos; }
    const TCalcpos &Calcpos() const { return m_calcpos; }
    QStringList VariantCaptions;
    QString Ont;

    TSpecialSlots Special;
    // The main text's last entry index (entry count - 1), for searching and counting.
    qint32 LastEntry = -1;
    // Set by import and the sort tools: edits are saved at the end of the batch.
    bool BatchMode = false;

    // The committed line-option switches the walker and CellText obey.
    TStreamSwitches Switches;

    // --- Word lists ---
    // Reads DataDir + slot file name; the number of expected parts not found (0 = success).
    int LoadWordList(int slot);
    // Puts the slot's entry texts into their canonical stored form (RowTextForm::normalised).
    void normaliseEntries(int slot);
    // LoadWordList without the entries: the header parts and the entry count.
    int LoadWordListHeader(int slot);
    // Selector file then word list: bit 0 = selectors failed, bit 1 = word list failed.
    int LoadSublinear(int slot);
    // 0 = no entry carries this program's code, 1 = one does but wants a newer program,
    // 2 = accepted.
    int CheckCompatibility(int slot) const;
    // Reads only the data block, compatibility entries and header XML of the slot's file in
    // `dir` (DataDir when empty); 0 = all found.
    int ReadHeader(int slot, const QString &dir = QString());
    // Reads the header XML again when it is stored plain; false otherwise.
    bool RefreshHeaderText(int slot);
    // RefreshHeaderText for slot 0 and every sublinear whose file exists.
    void RefreshHeaderTexts();

    // Loading at start-up: the working slot table already holds the preset's slots.
    // Messages go to `messages`; `infoLine` is called for each loaded slot. False when the
    // main text cannot be used and the program must terminate.
    bool LoadAtStartUp(MessageSink &messages, const std::function<void(int slot)> &infoLine = {},
                       WordListDepth depth = WordListDepth::Entries);
    // After a load of the headers alone: the entries (and selectors) of one slot, refused as
    // LoadAtStartUp refuses them; false after the same message.
    bool LoadSlotEntries(int slot, MessageSink &messages);
    // Called at the end of LoadAtStartUp to read the edit bookkeeping of the loaded slots.
    std::function<void(TintLin &)> ReadEditInfoHook;

    Twlistrec GetEntry(int slot, qint32 code) const;
    // Text of the entry reached by `step` links from `code` (255 counts as 0), stopping where
    // the ring closes.
    QByteArray EntryText(int slot, qint32 code, int step) const;
    // The same text without a copy: it lies in Entries[slot], and lives as long as that list
    // or a copy of it (an edit gives the list new texts and leaves a copy its own).
    QByteArrayView EntryView(int slot, qint32 code, int step) const;
    // Whether the last EntryText of the slot started on an entry without 0x20 (a unique form).
    bool EntryUnique(int slot) const;
    // The text shown for sublinear `slot` at `place`.
    QByteArray CellText(int slot, qint32 place) const;

    // --- Selectors ---
    // 0 = read, 1 = no selector chunk, 2 = no selector file.
    int LoadSelectors(int slot);
    // Puts back the previous word list and selector file of `fileName` when their last save
    // was interrupted, and says so; false (with an error) when that failed and the pair must
    // not be loaded. Saving is SublinearEditor::saveSublinear.
    bool recoverInterruptedSave(const QString &fileName, MessageSink &messages);

    // --- Stream ---
    // Reads DataDir + MainTextName + ".gs": books and variants into the book table, codes into
    // Gs, the chapter index. False when the file is missing or not a ground stream.
    bool ReadGroundStream();
    // The ONT element of another text's ".gs"; empty when missing.
    QString Coverage(const QString &textName) const;
    qint32 FindVerse(qint32 start, int verse) const;
    TVerseAt VerseAt(qint32 position) const;
    TMoveVerses MoveVerses(qint32 position, int n, bool clampToEnd) const;
    TWordNumber WordNumber(qint32 position) const;
    // Book code, " ", chapter, ":", verse, ".", word number.
    QString PassageLabel(qint32 position);
    // Per entry of the sublinear, how many shown places show it.
    QList<qint32> UsageCounts(int slot) const;

    // VerseLocator, so the book table's passage conversions run over the stream.
    qint32 findVerse(qint32 start, int verse) const override { return FindVerse(start, verse); }
    void verseAt(qint32 position, qint16 &verse, char &suffix) const override;

    // Full path of a slot's file in DataDir.
    QString slotPath(int slot) const;

private:
    bool validLoaded(int slot) const { return slot >= 0 && slot < kMaxWordLists; }
    // The loaders with the character table of the file read into `charSource`/`charTarget`,
    // so that slots can load side by side.
    int loadWordList(int slot, QString *charSource, QString *charTarget);
    int loadWordListHeader(int slot, QString *charSource, QString *charTarget);
    int loadSublinear(int slot, QString *charSource, QString *charTarget);

    TCalcpos m_calcpos;
    mutable std::array<bool, kMaxWordLists> m_unique{};
};

} // namespace zep
