#include "notes/noteverses.h"

#include "textdb/calcpos.h"
#include "textdb/gsdata.h"
#include "textdb/intlin.h"

namespace zep {

QList<TPassageRef> mainTextVerses(const TintLin &intLin, const TPassageRef &first,
                                  const TPassageRef &last, int limit)
{
    QList<TPassageRef> out;
    // A copy: comparing selects books, and the main text's current book stays as it is.
    TCalcpos books = intLin.Calcpos();
    const qint32 size = intLin.Gs.size();
    for (int r = 0; r < books.recordCount(); ++r) {
        const TChapterRec rec = books.record(r);
        if (rec.Book < 1 || rec.Book > books.bookCount())
            continue;
        const qint32 end = r + 1 < books.recordCount() ? books.record(r + 1).Start : size;
        TPassageRef p;
        p.Bks = books.book(rec.Book).Code;
        p.Bka = books.book(rec.Book).Abbr;
        p.Bnr = rec.Book;
        p.Chapter = rec.Chapter;
        for (qint32 i = qMax(0, rec.Start); i < qMin(end, size); ++i) {
            const quint16 code = intLin.Gs.at(i);
            if (!isVerseMarker(code))
                continue;
            p.Verse = qint16(code - kVerseMarkerBase);
            if (books.Later(first, p))
                continue;
            if (books.Later(p, last) || out.size() >= limit)
                return out;
            out << p;
        }
    }
    return out;
}

} // namespace zep
