#pragma once

#include "textdb/booktablefiles.h"
#include "textdb/calcpos.h"
#include "textdb/groundstreamfile.h"
#include "textdb/wordlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

namespace zep::test {

// Builds a word-code stream from a literal description, keeping the chapter index and the
// books' chapter counts in step:
//
//     StreamBuilder s;
//     s.book("MAT", "Matthew", "Mat").chapter(1).verse(1).words({0, 1}).verse(2).words({2});
//     s.chapter(2).verse(1).variant(1).word(3).words({4});
//
// Every verse marker is followed by its verse-information code (64000 + suffix letter).
class StreamBuilder
{
public:
    // Starts a book; `testament` 'A' (Old Testament) or 'B'.
    StreamBuilder &book(const QString &code, const QString &name, const QString &abbr,
                        char testament = 'B');
    // Starts a chapter of the current book (recorded in the chapter index at this position).
    StreamBuilder &chapter(int number);
    StreamBuilder &verse(int number, char suffix = 0);
    StreamBuilder &word(quint16 code);
    StreamBuilder &words(std::initializer_list<quint16> codes);
    StreamBuilder &words(const QList<quint16> &codes);
    // Any code as it is (control codes, raw markers).
    StreamBuilder &code(quint16 code);
    // Variant 1..5 mark (64400 + v), toggle group 0..4 mark (64110 + g), bracket 64010/64011.
    StreamBuilder &variant(int v) { return code(quint16(64400 + v)); }
    StreamBuilder &toggle(int group) { return code(quint16(64110 + group)); }
    StreamBuilder &bracketOpen() { return code(64010); }
    StreamBuilder &bracketClose() { return code(64011); }
    StreamBuilder &variantInfo(const QString &abbreviation, const QString &description);
    StreamBuilder &coverage(const QString &ont);

    const QList<quint16> &codes() const { return m_codes; }
    const QList<TChapterRec> &chapters() const { return m_chapters; }
    const QList<Tbk_rec> &books() const { return m_books; }
    const QList<GsVariant> &variants() const { return m_variants; }
    QString ont() const { return m_ont; }
    // Position the next code will take.
    qint32 position() const { return qint32(m_codes.size()); }

    QByteArray headerXml() const;
    // The whole ".gs" file.
    QByteArray file() const;

private:
    QList<quint16> m_codes;
    QList<TChapterRec> m_chapters;
    QList<Tbk_rec> m_books;
    QList<GsVariant> m_variants;
    QString m_ont = QStringLiteral("NT");
};

// One word-list file. Entries come from `rings()` or are given directly.
struct WordListFixture
{
    QString fileName; // "TL_KJV.wl"; the main text's is name + ".WL0"
    QList<Twlistrec> entries;
    // Header XML; when empty one is built from the fields below.
    QByteArray headerXml;
    QString id;
    QString desS;
    QString rights;
    QString lng;
    bool rtl = false;
    // Extra XML put inside the header's root element as it is (a CHARTABLE, say).
    QString extraXml;
    // Compatibility entry 0; entries 1 and 2 stay empty unless given.
    QByteArray compatCode = "ZEPHALON";
    TVersion4 required{2, 1, 0, 0};
    QList<QByteArray> moreCompat; // encoded 51-byte entries for slots 1, 2
    TVersion4 dataVersion{1, 0, 0, 0};
    // Chunks 1000, 1010, 1100 stored inverted (the program's own writer does so).
    bool invertHeaderChunks = true;
    // Chunks inserted before the entry records: raw bytes of whole chunks.
    QByteArray extraChunks;
    int extraChunkCount = 0;
};

// Entry table from rings of renderings: forms[k] lists form k's renderings, the first stored
// at index k, the alternatives appended after all forms, linked in a ring with flag 0x20 on
// every member but the last.
QList<Twlistrec> rings(const QList<QStringList> &forms);

// The header XML built from a desc's fields.
QByteArray wordListHeaderXml(const WordListFixture &desc);
// The whole word-list file of a desc.
QByteArray wordListFile(const WordListFixture &desc);

// A sublinear: its word list and one selector per place of the stream.
struct SublinearFixture
{
    WordListFixture wordList;
    // One byte per place; when empty, every place gets 0.
    QByteArray selectors;
    bool writeSelectors = true;
};

// Writes small data directories below one program directory (a QTemporaryDir):
//
//     <root>/interlinear/<main>/<main>.WL0, <main>.gs, *.wl, *.wlx
//     <root>/<translation>.t/<translation>.gdi, .bk
//     <root>/books.ini
//
// Every writer returns false (and fails the caller's QVERIFY) when a file cannot be written.
class FixtureBuilder
{
public:
    explicit FixtureBuilder(const QString &programDir);

    QString programDir() const { return m_root; }
    QString interlinearDir() const { return m_root + QStringLiteral("/interlinear/"); }
    QString dataDir(const QString &mainText) const { return interlinearDir() + mainText + '/'; }

    bool writeStream(const QString &mainText, const StreamBuilder &stream);
    bool writeWordList(const QString &mainText, const WordListFixture &desc);
    bool writeSelectors(const QString &mainText, const QString &wordListFile,
                        const QByteArray &selectors);
    // Stream, main word list (file name set to main + ".WL0" when empty) and each sublinear
    // with its selector file.
    bool writeMainText(const QString &mainText, const StreamBuilder &stream,
                       WordListFixture mainList, const QList<SublinearFixture> &sublinears = {});
    // Any file below the program directory, as given (for damaged copies).
    bool writeRaw(const QString &relativePath, const QByteArray &bytes);

    // A translation's ".gdi" and ".bk" in <root>/<name>.t/.
    bool writeTranslationTables(const QString &name, const QList<TChapterRec> &records,
                                const BookTableText &table);
    bool writeBooksIni(const QList<IniSection> &sections);

private:
    bool ensureDir(const QString &dir);
    QString m_root;
};

} // namespace zep::test
