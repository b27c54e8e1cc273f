#pragma once

#include "textdb/calcpos.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zep::test {

// A translation described book by book, chapter by chapter, verse by verse:
//
//     TranslationFixture t{"KJV"};
//     t.book("MAT", "Matthew", "Mat").chapter(1).verse(1, "The book of the generation")
//         .verse(2, "Abraham begat Isaac");
//
// Verse texts are split into words at blanks, with punctuation marks as words of their own,
// so that the readers' blank rules give the text back.
class TranslationFixture
{
public:
    explicit TranslationFixture(const QString &name) : m_name(name) {}

    TranslationFixture &book(const QString &code, const QString &name, const QString &abbr,
                             char testament = 'B');
    TranslationFixture &chapter(int number);
    // Text words; an empty text gives a verse without words.
    TranslationFixture &verse(int number, const QByteArray &text);
    // Words exactly as given (no splitting).
    TranslationFixture &verseWords(int number, const QList<QByteArray> &words);

    QString name() const { return m_name; }

    struct Verse
    {
        int number = 0;
        QList<QByteArray> words;
    };
    struct Chapter
    {
        int number = 0;
        QList<Verse> verses;
    };
    struct Book
    {
        Tbk_rec rec;
        QList<Chapter> chapters;
    };
    const QList<Book> &books() const { return m_books; }

private:
    QString m_name;
    QList<Book> m_books;
};

// Splits a verse text into stored words: blanks separate words, and each of , . ; : ! ? ( )
// [ ] " is a word of its own.
QList<QByteArray> splitVerseText(const QByteArray &text);

// Writes <programDir>/<name>.t/ with the four word-coded files and the book table (".gdi",
// ".bk"). False when a file cannot be written.
bool writeTranslation(const QString &programDir, const TranslationFixture &desc);

} // namespace zep::test
