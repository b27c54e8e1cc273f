#include "app/incomingpassage.h"

#include "textdb/bookref.h"
#include "textdb/calcpos.h"

namespace zep {

namespace {

int bookIn(const TCalcpos &table, const QString &code)
{
    const QString wanted = displayBookCode(code);
    for (int b = 1; b <= table.bookCount(); ++b)
        if (displayBookCode(table.book(b).Code).compare(wanted, Qt::CaseInsensitive) == 0)
            return b;
    return 0;
}

// Verses of the chapter in the table; -1 when the book has no such chapter.
int versesOf(const TCalcpos &table, int book, int chapter)
{
    for (int r = 0; r < table.recordCount(); ++r) {
        const TChapterRec &rec = table.record(r);
        if (rec.Book == book && rec.Chapter == chapter)
            return rec.Verses;
    }
    return -1;
}

} // namespace

bool checkIncomingPassage(TPassageRef &passage, const QList<TCalcpos *> &tables,
                          const TbookRef *names, QString &why)
{
    bool bookSeen = false;
    bool chapterSeen = false;
    const TCalcpos *first = nullptr;
    int firstBook = 0;
    for (const TCalcpos *table : tables) {
        if (!table)
            continue;
        const int b = bookIn(*table, passage.Bks);
        if (b == 0)
            continue;
        if (!first) {
            first = table;
            firstBook = b;
        }
        bookSeen = true;
        const int verses = versesOf(*table, b, passage.Chapter);
        if (verses < 0)
            continue;
        chapterSeen = true;
        if (verses == 0 || passage.Verse <= verses) {
            // The alias and number come from the first table that holds the book, which is
            // the interlinear's when it has it.
            passage.Bks = first->book(firstBook).Code.left(TPassageRef::kBksMax);
            passage.Bka = first->book(firstBook).Abbr.left(TPassageRef::kBkaMax);
            passage.Bnr = quint8(firstBook);
            return true;
        }
    }
    const QString shown = FormatPassage(passage);
    if (chapterSeen) {
        why = QStringLiteral("%1 is past the end of the chapter").arg(shown);
        return false;
    }
    if (bookSeen) {
        why = QStringLiteral("%1: the book has no chapter %2").arg(shown).arg(passage.Chapter);
        return false;
    }
    if (names && !names->ShortName(passage.Bks).isEmpty())
        return true;
    why = QStringLiteral("no book %1").arg(passage.Bks);
    return false;
}

} // namespace zep
