#pragma once

#include "databuild/kjvosis.h"
#include "textdb/calcpos.h"
#include "textdb/txtdata.h"
#include "textdb/wordgpfiles.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace zep {

class BuildContext;

// The single-byte form of a translation's text: Latin-1, with typographic quotes, dashes and
// the ellipsis turned into their plain forms, any other character outside Latin-1 as "?",
// the bytes that mark formatting in translation text (2, 13, 20, 25 and "@") taken out, and
// runs of whitespace made one blank. `unmapped` counts the characters that became "?".
QByteArray translationBytes(const QString &text, int *unmapped = nullptr);

// Splits a verse's single-byte text into the words of the store so that the readers' blank
// rule gives the text back: punctuation at either end of a blank-separated token becomes
// words of its own, and where the rule would swallow a blank of the text, the blank is kept
// inside the word beside it (" \"" after a blank, "\" " before one).
QList<QByteArray> translationWords(const QByteArray &text);

// A KJV verse as stored in the translation: the words without their Strong tags, the
// translators' added words in italics (control code 25 on and off around them).
QByteArray kjvVerseBytes(const KjvVerse &verse);

// Collects the verses of one translation and writes its directory: ProgramDir + name + ".t/"
// with name + ".gdi", ".bk", ".WI1", ".WI2", ".Wgp", ".GD" and the source notice name + ".xml";
// and its label-indexed text for the translation links (textLinksDir, name + ".lit"): every
// verse under its book code, chapter and verse, the New Testament first so that the verse
// index of Matthew 1:1 is 0 and the Old Testament follows it.
class TranslationBuilder
{
public:
    TranslationBuilder(QString name, QString title);

    // Source and licence notices: the ".bk" comment lines (at most 5 are written) and the
    // rights element of the header XML.
    void setSource(const QString &source, const QString &rights, const QStringList &comments);

    // Adds a verse of book 1..66 (databuild/booklist.h). Verses come in order: books ascending,
    // chapters ascending within a book. False (the verse left out, reason in `error`) when the
    // order, the numbers or the store's limits are broken. A verse with no words is stored
    // with "-" so that the verse exists.
    bool addVerse(int book, int chapter, int verse, const QByteArray &text,
                  QString *error = nullptr);

    int verseCount() const { return m_verses; }
    int wordCount() const { return m_writer.wordCount(); }
    qint64 codeCount() const { return m_writer.codeCount(); }
    int bookCount() const { return int(m_books.size()); }

    // Writes the directory below `programDir`; false with `error` set on failure.
    bool write(const QString &programDir, QString *error = nullptr) const;

private:
    QString m_name;
    QString m_title;
    QString m_source;
    QString m_rights;
    QStringList m_comments;
    WordGroupWriter m_writer;
    QList<int> m_books;        // book numbers in table order
    QList<int> m_bookChapters; // highest chapter per table book
    QList<TChapterRec> m_chapters;
    QList<QPair<int, LabelIndexedText::Verse>> m_labelled; // book, verse
    int m_verses = 0;
};

// "KJV.t" from the OSIS KJV already read (the English rows use the same parse).
bool buildKjvTranslation(BuildContext &ctx, const KjvBible &bible);
// Reads kjv.xml from the sources directory, then as above.
bool buildKjvTranslation(BuildContext &ctx);
// A translation from an installed SWORD Bible module (the 66 books of the table; other books
// are left out); `name` defaults to the module's name, `title` to its description.
bool buildSwordTranslation(BuildContext &ctx, const QString &module,
                           const QString &name = QString(), const QString &title = QString());
// The default translations: "KJV" from kjv.xml and "WEB" from the SWORD module engWEB2015eb.
// Without libsword or that module the WEB is left out with a warning; the KJV is required.
// `withSword` false leaves the WEB out by choice, without a warning.
bool buildDefaultTranslations(BuildContext &ctx, const KjvBible *kjv = nullptr,
                              bool withSword = true);
// The same with the KJV given by `kjv` (read from kjv.xml when empty), asked only where the KJV
// translation needs it: it may wait for the KJV being parsed (nullptr when that failed).
bool buildDefaultTranslations(BuildContext &ctx, const std::function<const KjvBible *()> &kjv,
                              bool withSword);

} // namespace zep
