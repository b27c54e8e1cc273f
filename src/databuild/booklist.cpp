#include "databuild/booklist.h"

#include <QByteArray>

namespace zep {

namespace {

const BookInfo kBooks[kBookCount] = {
    {"GEN", "Gen", "Gen", "Genesis", "Gen."},
    {"EXO", "Exod", "Exo", "Exodus", "Exod."},
    {"LEV", "Lev", "Lev", "Leviticus", "Lev."},
    {"NUM", "Num", "Num", "Numbers", "Num."},
    {"DEU", "Deut", "Deu", "Deuteronomy", "Deut."},
    {"JOS", "Josh", "Jos", "Joshua", "Josh."},
    {"JDG", "Judg", "Jdg", "Judges", "Judg."},
    {"RUT", "Ruth", "Rut", "Ruth", "Ruth"},
    {"1SA", "1Sam", "1Sa", "1 Samuel", "1Sam."},
    {"2SA", "2Sam", "2Sa", "2 Samuel", "2Sam."},
    {"1KI", "1Kgs", "1Ki", "1 Kings", "1Kgs."},
    {"2KI", "2Kgs", "2Ki", "2 Kings", "2Kgs."},
    {"1CH", "1Chr", "1Ch", "1 Chronicles", "1Chr."},
    {"2CH", "2Chr", "2Ch", "2 Chronicles", "2Chr."},
    {"EZR", "Ezra", "Ezr", "Ezra", "Ezra"},
    {"NEH", "Neh", "Neh", "Nehemiah", "Neh."},
    {"EST", "Esth", "Est", "Esther", "Esth."},
    {"JOB", "Job", "Job", "Job", "Job"},
    {"PSA", "Ps", "Psa", "Psalms", "Ps."},
    {"PRO", "Prov", "Pro", "Proverbs", "Prov."},
    {"ECC", "Eccl", "Ecc", "Ecclesiastes", "Eccl."},
    {"SNG", "Song", "Sng", "Song of Songs", "Song"},
    {"ISA", "Isa", "Isa", "Isaiah", "Isa."},
    {"JER", "Jer", "Jer", "Jeremiah", "Jer."},
    {"LAM", "Lam", "Lam", "Lamentations", "Lam."},
    {"EZK", "Ezek", "Ezk", "Ezekiel", "Ezek."},
    {"DAN", "Dan", "Dan", "Daniel", "Dan."},
    {"HOS", "Hos", "Hos", "Hosea", "Hos."},
    {"JOL", "Joel", "Jol", "Joel", "Joel"},
    {"AMO", "Amos", "Amo", "Amos", "Amos"},
    {"OBA", "Obad", "Oba", "Obadiah", "Obad."},
    {"JON", "Jonah", "Jon", "Jonah", "Jonah"},
    {"MIC", "Mic", "Mic", "Micah", "Mic."},
    {"NAM", "Nah", "Nam", "Nahum", "Nah."},
    {"HAB", "Hab", "Hab", "Habakkuk", "Hab."},
    {"ZEP", "Zeph", "Zep", "Zephaniah", "Zeph."},
    {"HAG", "Hag", "Hag", "Haggai", "Hag."},
    {"ZEC", "Zech", "Zec", "Zechariah", "Zech."},
    {"MAL", "Mal", "Mal", "Malachi", "Mal."},
    {"MAT", "Matt", "Mat", "Matthew", "Matt."},
    {"MRK", "Mark", "Mrk", "Mark", "Mark"},
    {"LUK", "Luke", "Luk", "Luke", "Luke"},
    {"JHN", "John", "Jhn", "John", "John"},
    {"ACT", "Acts", "Act", "Acts", "Acts"},
    {"ROM", "Rom", "Rom", "Romans", "Rom."},
    {"1CO", "1Cor", "1Co", "1 Corinthians", "1Cor."},
    {"2CO", "2Cor", "2Co", "2 Corinthians", "2Cor."},
    {"GAL", "Gal", "Gal", "Galatians", "Gal."},
    {"EPH", "Eph", "Eph", "Ephesians", "Eph."},
    {"PHP", "Phil", "Php", "Philippians", "Phil."},
    {"COL", "Col", "Col", "Colossians", "Col."},
    {"1TH", "1Thess", "1Th", "1 Thessalonians", "1Thess."},
    {"2TH", "2Thess", "2Th", "2 Thessalonians", "2Thess."},
    {"1TI", "1Tim", "1Ti", "1 Timothy", "1Tim."},
    {"2TI", "2Tim", "2Ti", "2 Timothy", "2Tim."},
    {"TIT", "Titus", "Tit", "Titus", "Titus"},
    {"PHM", "Phlm", "Phm", "Philemon", "Phlm."},
    {"HEB", "Heb", "Heb", "Hebrews", "Heb."},
    {"JAS", "Jas", "Jas", "James", "Jas."},
    {"1PE", "1Pet", "1Pe", "1 Peter", "1Pet."},
    {"2PE", "2Pet", "2Pe", "2 Peter", "2Pet."},
    {"1JN", "1John", "1Jn", "1 John", "1John"},
    {"2JN", "2John", "2Jn", "2 John", "2John"},
    {"3JN", "3John", "3Jn", "3 John", "3John"},
    {"JUD", "Jude", "Jud", "Jude", "Jude"},
    {"REV", "Rev", "Rev", "Revelation", "Rev."},
};

} // namespace

const BookInfo *bookInfo(int book)
{
    return book >= 1 && book <= kBookCount ? &kBooks[book - 1] : nullptr;
}

int bookFromOsis(const QString &osis)
{
    for (int i = 0; i < kBookCount; ++i)
        if (osis == QLatin1String(kBooks[i].osis))
            return i + 1;
    return 0;
}

QByteArray booksIniText()
{
    QByteArray out;
    auto section = [&out](const char *name, auto key, auto value) {
        out += '[';
        out += name;
        out += "]\r\n";
        for (const BookInfo &b : kBooks) {
            out += key(b);
            out += '=';
            out += value(b);
            out += "\r\n";
        }
        out += "\r\n";
    };
    section(
        "BKS1", [](const BookInfo &b) { return b.code; },
        [](const BookInfo &b) { return b.shortName; });
    section(
        "BKS2", [](const BookInfo &b) { return b.code; }, [](const BookInfo &b) { return b.name; });
    section(
        "BKN", [](const BookInfo &b) { return b.name; }, [](const BookInfo &b) { return b.code; });
    section(
        "BKA", [](const BookInfo &b) { return b.abbr; }, [](const BookInfo &b) { return b.code; });
    return out;
}

} // namespace zep
