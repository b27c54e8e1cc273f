#include "support/translationfixture.h"

#include "textdb/booktablefiles.h"
#include "textdb/wordgpfiles.h"

#include <QDir>

namespace zep::test {

TranslationFixture &TranslationFixture::book(const QString &code, const QString &name,
                                             const QString &abbr, char testament)
{
    Book b;
    b.rec = {name, abbr, code, 0, testamentOfLetter(testament)};
    m_books.append(b);
    return *this;
}

TranslationFixture &TranslationFixture::chapter(int number)
{
    if (m_books.isEmpty())
        book(QStringLiteral("MAT"), QStringLiteral("Matthew"), QStringLiteral("Mat"));
    m_books.last().chapters.append(Chapter{number, {}});
    m_books.last().rec.Chapters = quint8(m_books.last().chapters.size());
    return *this;
}

TranslationFixture &TranslationFixture::verseWords(int number, const QList<QByteArray> &words)
{
    if (m_books.isEmpty() || m_books.last().chapters.isEmpty())
        chapter(1);
    m_books.last().chapters.last().verses.append(Verse{number, words});
    return *this;
}

TranslationFixture &TranslationFixture::verse(int number, const QByteArray &text)
{
    return verseWords(number, splitVerseText(text));
}

QList<QByteArray> splitVerseText(const QByteArray &text)
{
    static const QByteArray marks = ",.;:!?()[]\"";
    QList<QByteArray> out;
    QByteArray word;
    auto flush = [&] {
        if (!word.isEmpty())
            out.append(word);
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ') {
            flush();
        } else if (marks.contains(c)) {
            flush();
            out.append(QByteArray(1, c));
        } else {
            word.append(c);
        }
    }
    flush();
    return out;
}

bool writeTranslation(const QString &programDir, const TranslationFixture &desc)
{
    const QString dir = programDir + '/' + desc.name() + QStringLiteral(".t/");
    if (!QDir().mkpath(dir))
        return false;
    WordGroupWriter w;
    QList<TChapterRec> records;
    BookTableText bk;
    bk.header = {desc.name(), desc.name().left(5), desc.name().left(3), 0, testamentOfLetter('T')};
    for (int b = 0; b < desc.books().size(); ++b) {
        const auto &book = desc.books()[b];
        bk.books.append(book.rec);
        for (const auto &c : book.chapters) {
            records.append(
                {quint8(b + 1), quint8(c.number), quint8(c.verses.size()), w.position()});
            for (const auto &v : c.verses) {
                if (w.beginVerse(v.number) < 0)
                    return false;
                for (const QByteArray &word : v.words)
                    if (!w.addWord(word))
                        return false;
            }
        }
    }
    return w.write(dir, desc.name()) &&
           writeGdiFile(dir + desc.name() + QStringLiteral(".gdi"), records) &&
           writeBkFile(dir + desc.name() + QStringLiteral(".bk"), bk);
}

} // namespace zep::test
