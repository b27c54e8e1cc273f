#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace zep {

// Flags of one parsed pattern word.
struct TsQuery
{
    QByteArray Text;
    bool OpenStart = false;   // began with '*'
    bool OpenEnd = false;     // ended with '*'
    bool CaseSens = false;    // copied from the setting
    bool HasMarkup = false;   // holds '<' or '>': tags are compared as characters
    bool AnchorStart = false; // '\=' before the word: it must be the first word of the text
    bool AnchorEnd = false;   // '\=' after the word: it must be the last word of the text
};

// One compiled slot (one row of a word cell).
struct TSQ
{
    static constexpr int MaxWords = 50;
    static constexpr int MaxWordChars = 639;

    // Per word, zero-terminated. Without case sensitivity UpperForm has a..z raised and
    // LowerForm A..Z lowered; only ASCII letters change.
    std::array<QByteArray, MaxWords> UpperForm;
    std::array<QByteArray, MaxWords> LowerForm;
    std::array<TsQuery, MaxWords> WordFlags;
    std::array<int, MaxWords>
        WordLength{}; // characters after compilation, inner '*' and tags included
    std::array<int, MaxWords> LiteralCount{}; // characters other than '*', '<', '>'
    int WordCount = 0;
    // Our own: length of each word's literal start, up to its first '*' or '#'.
    std::array<int, MaxWords> prefixLength{};
    // Bytes that stop the quick check of word 0: its first letter in both cases, '<' and '&'.
    std::array<bool, 256> stopBytes{};
    // The character buckets (see TSearchStr::textMask) every text that matches must hold.
    quint64 requiredMask = 0;
};

struct TMatchRecord
{
    qint32 Start = 0; // 1-based first matched character
    qint32 End = 0;   // 1-based last matched character
    qint32 ContextStart = 0;
    qint32 ContextEnd = 0;
    bool EndsAtSeparator = false;
    qint32 WordIndex = 0;
};

struct TwordMatch
{
    static constexpr int Capacity = 100;
    std::array<TMatchRecord, Capacity> Records;
    int First = 0; // index of the first record of the last test
    int Count = 0;
};

// Compiles patterns of the search language into 20 slots and tests 8-bit texts against them.
class TSearchStr
{
public:
    static constexpr int SlotCount = 20;

    enum class CompileResult { Ok, TooManyWords, WordTooLong };

    // Settings read by Compile and Test.
    QByteArray Pattern; // rewritten by Compile: runs of '*' become one
    int Slot = 0;
    bool CaseSens = false;
    int LogicMode = 0; // 0 no order, 1 in order, 2 phrase
    QByteArray Text;   // the text under test

    // Compiles Pattern into the current slot. An empty pattern leaves the slot as it was.
    // A refused pattern leaves the slot empty.
    CompileResult Compile();
    // True when Text matches the current slot under LogicMode; with context every record also
    // gets its context span.
    bool Test(bool withContext = false);
    // Test on a text given directly (Text is left as it is).
    bool TestText(QByteArrayView text, bool withContext = false);

    const TSQ &slot(int i) const { return m_slots.at(std::size_t(qBound(0, i, SlotCount - 1))); }
    const TwordMatch &matches() const { return m_match; }

    static QString errorText(CompileResult r);

    // One bit per bucket of the characters a text holds, ASCII letters folded; a text with
    // tags or entities has every bit. A text whose mask lacks a bit of the slot's
    // requiredMask cannot match it.
    static quint64 textMask(QByteArrayView text);
    // The buckets of the characters a pattern without tags compares in `text` (tags left
    // out, entities read): a text whose shown mask lacks a bit of the requiredMask of such a
    // pattern cannot match it.
    static quint64 shownMask(QByteArrayView text);
    // The characters a pattern without tags compares in `text`, in order, into `out`; false
    // when a superscript tag makes a boundary there, which the characters alone do not show.
    static bool shownText(QByteArrayView text, QByteArray &out);

    // Character classes.
    static bool isSeparator(uchar c);
    static bool isStartBoundary(uchar c);
    static bool isEndBoundary(uchar c);

private:
    struct ScanResult
    {
        bool found = false;
        qint32 start = 0;
        qint32 end = 0;
    };
    ScanResult scanWord(const TSQ &sq, int w, qint32 from) const;
    bool addRecord(const TSQ &sq, int w, const ScanResult &r, qint32 from, bool withContext);
    qint32 contextStart(qint32 start, qint32 from) const;
    qint32 contextEnd(qint32 end) const;

    std::array<TSQ, SlotCount> m_slots;
    TwordMatch m_match;
    QByteArrayView m_text; // the text of the test running
};

} // namespace zep
