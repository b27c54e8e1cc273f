#include "databuild/translations.h"

#include "core/atomicfile.h"
#include "core/messages.h"
#include "databuild/booklist.h"
#include "databuild/buildcontext.h"
#include "databuild/buildparts.h"
#include "databuild/swordsource.h"
#include "notes/translink.h"
#include "textdb/booktablefiles.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace zep {

namespace {

constexpr char kItalic = 0x19; // italic on/off in translation text

QByteArray toSingleBytes(const QString &text, int *unmapped, bool keepItalic)
{
    QByteArray out;
    out.reserve(text.size());
    int bad = 0;
    bool blank = true; // drops leading whitespace and makes runs single
    auto put = [&](char c) {
        if (c == ' ') {
            if (!blank)
                out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    };
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        switch (u) {
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
        case 0x02BC:
            put('\'');
            continue;
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
            put('"');
            continue;
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            put('-');
            continue;
        case 0x2026:
            put('.'), put('.'), put('.');
            continue;
        case 0x00A0:
        case 0x2002:
        case 0x2003:
        case 0x2009:
        case 0x200A:
            put(' ');
            continue;
        case 0x200B:
        case 0x200C:
        case 0x200D:
        case 0xFEFF:
        case 0x00AD:
            continue;
        default:
            break;
        }
        if (keepItalic && u == kItalic) {
            out += kItalic;
        } else if (qc.isSpace() || u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            put(' ');
        } else if (u == '@') {
            // "@" switches red text on and off in translation text
        } else if (u < 0x100) {
            put(char(u));
        } else if (qc.isHighSurrogate()) {
            ++bad;
            put('?');
        } else if (!qc.isLowSurrogate()) {
            ++bad;
            put('?');
        }
    }
    if (out.endsWith(' '))
        out.chop(1);
    if (unmapped)
        *unmapped = bad;
    return out;
}

} // namespace

QByteArray translationBytes(const QString &text, int *unmapped)
{
    return toSingleBytes(text, unmapped, false);
}

QList<QByteArray> translationWords(const QByteArray &text)
{
    // Pieces of each blank-separated token: leading marks that take no blank after them,
    // the body, trailing marks that take no blank before them.
    QList<QByteArray> words;
    QList<bool> tokenStart; // the piece begins a token (a blank of the text stands before it)
    for (const QByteArray &token : text.split(' ')) {
        if (token.isEmpty())
            continue;
        qsizetype b = 0, e = token.size();
        while (b < e && wordgp::noBlankAfter(token[b]))
            ++b;
        while (e > b && wordgp::noBlankBefore(token[e - 1]))
            --e;
        if (b == e) {
            // all marks: split only where the rule keeps them together
            b = 0;
            while (b < token.size() && wordgp::noBlankAfter(token[b]))
                ++b;
            e = b;
        }
        bool first = true;
        auto add = [&](const QByteArray &piece) {
            words.append(piece);
            tokenStart.append(first);
            first = false;
        };
        for (qsizetype i = 0; i < b; ++i)
            add(token.mid(i, 1));
        if (e > b)
            add(token.mid(b, e - b));
        for (qsizetype i = e; i < token.size(); ++i)
            add(token.mid(i, 1));
    }
    // Keep the text's blanks that the rule would drop between tokens.
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (!tokenStart[i])
            continue;
        QByteArray &left = words[i - 1];
        QByteArray &right = words[i];
        if (wordgp::noBlankBefore(right.front()))
            left += ' ';
        else if (wordgp::noBlankAfter(left.back()))
            right.prepend(' ');
    }
    return words;
}

QByteArray kjvVerseBytes(const KjvVerse &verse)
{
    constexpr QChar italic(kItalic);
    QString s;
    bool on = false;
    auto closeItalic = [&] {
        qsizetype end = s.size();
        while (end > 0 && s[end - 1].isSpace())
            --end;
        s.insert(end, italic);
        on = false;
    };
    for (const KjvWord &w : verse.words) {
        if (w.text.isEmpty())
            continue;
        if (w.added && !on) {
            qsizetype lead = 0;
            while (lead < w.text.size() && w.text[lead].isSpace())
                ++lead;
            if (lead == w.text.size()) { // only whitespace: nothing to set in italics yet
                s += w.text;
                continue;
            }
            s += w.text.left(lead);
            s += italic;
            s += w.text.mid(lead);
            on = true;
        } else if (!w.added && on) {
            closeItalic();
            s += w.text;
        } else {
            s += w.text;
        }
    }
    if (on)
        closeItalic();
    return toSingleBytes(s, nullptr, true);
}

TranslationBuilder::TranslationBuilder(QString name, QString title)
    : m_name(std::move(name)), m_title(std::move(title))
{
}

void TranslationBuilder::setSource(const QString &source, const QString &rights,
                                   const QStringList &comments)
{
    m_source = source;
    m_rights = rights;
    m_comments = comments;
}

bool TranslationBuilder::addVerse(int book, int chapter, int verse, const QByteArray &text,
                                  QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1 %2:%3: %4").arg(book).arg(chapter).arg(verse).arg(why);
        return false;
    };
    if (!bookInfo(book))
        return fail(QStringLiteral("not a book of the table"));
    if (chapter < 1 || chapter > 255 || verse < 0 || verse > 535)
        return fail(QStringLiteral("chapter or verse out of range"));
    const bool newBook = m_books.isEmpty() || m_books.last() != book;
    if (newBook && !m_books.isEmpty() && m_books.last() > book)
        return fail(QStringLiteral("books out of order"));
    if (newBook && m_books.size() >= TCalcpos::kMaxBooks)
        return fail(QStringLiteral("more than 70 books"));
    const bool newChapter = newBook || m_chapters.last().Chapter != chapter;
    if (!newBook && newChapter && m_chapters.last().Chapter > chapter)
        return fail(QStringLiteral("chapters out of order"));
    if (newChapter && m_chapters.size() >= TCalcpos::kMaxChapterRecords)
        return fail(QStringLiteral("more than 1500 chapters"));
    if (!newChapter && m_chapters.last().Verses == 255)
        return fail(QStringLiteral("more than 255 verses in the chapter"));

    QList<QByteArray> words = translationWords(text);
    if (words.isEmpty())
        words.append("-");
    if (words.size() > wordgp::kMaxVerseWords)
        return fail(QStringLiteral("more than 1024 words"));
    for (const QByteArray &w : words)
        if (w.size() > wordgp::kMaxWordLength)
            return fail(QStringLiteral("a word longer than 255 bytes"));

    if (newBook) {
        m_books.append(book);
        m_bookChapters.append(0);
    }
    const qint32 at = m_writer.beginVerse(verse);
    if (newChapter) {
        TChapterRec r;
        r.Book = quint8(m_books.size());
        r.Chapter = quint8(chapter);
        r.Verses = 0;
        r.Start = at;
        m_chapters.append(r);
        m_bookChapters.last() = qMax(m_bookChapters.last(), chapter);
    }
    ++m_chapters.last().Verses;
    for (const QByteArray &w : words)
        if (!m_writer.addWord(w))
            return fail(QStringLiteral("more than 64000 distinct words"));
    ++m_verses;
    const tbcvs labels{QByteArray(bookInfo(book)->code), QByteArray::number(chapter),
                       QByteArray::number(verse)};
    m_labelled.append({book, {labels, text}});
    return true;
}

bool TranslationBuilder::write(const QString &programDir, QString *error) const
{
    const QString dir = QDir(programDir).filePath(m_name + QStringLiteral(".t"));
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Cannot create Directory ") + dir;
        return false;
    }
    const QString base = QDir(dir).filePath(m_name);

    BookTableText table;
    for (const QString &c : m_comments.mid(0, 5)) {
        // a comment starting "*V" would declare a variant
        QString line = QStringLiteral("* ") + c;
        table.comments.append(line);
    }
    table.header.Name = m_title;
    table.header.Abbr = m_name.left(5);
    table.header.Code = m_name.left(3).toUpper();
    table.header.testament = testamentOfLetter('T'); // a translation's table
    for (int i = 0; i < m_books.size(); ++i) {
        const BookInfo *b = bookInfo(m_books[i]);
        Tbk_rec r;
        r.Name = QLatin1String(b->name);
        r.Abbr = QLatin1String(b->abbr);
        r.Code = QLatin1String(b->code);
        r.Chapters = quint8(m_bookChapters[i]);
        r.testament = m_books[i] >= kFirstNtBook ? Testament::New : Testament::Old;
        table.books.append(r);
    }

    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("header"));
    w.writeTextElement(QStringLiteral("name"), m_name);
    w.writeTextElement(QStringLiteral("title"), m_title);
    w.writeTextElement(QStringLiteral("source"), m_source);
    w.writeTextElement(QStringLiteral("rights"), m_rights);
    w.writeEndElement();
    w.writeEndDocument();

    QList<LabelIndexedText::Verse> labelled;
    labelled.reserve(m_labelled.size());
    for (const bool newTestament : {true, false})
        for (const auto &[book, verse] : m_labelled)
            if ((book >= kFirstNtBook) == newTestament)
                labelled.append(verse);
    LabelIndexedText lit = LabelIndexedText::fromVerses(labelled);
    lit.headerXml = xml;
    const QString links = textLinksDir(programDir);
    if (!QDir().mkpath(links)) {
        if (error)
            *error = QStringLiteral("Cannot create Directory ") + links;
        return false;
    }
    return writeGdiFile(base + QStringLiteral(".gdi"), m_chapters, error) &&
           writeBkFile(base + QStringLiteral(".bk"), table, error) &&
           m_writer.write(dir, m_name, error) &&
           writeFileAtomically(base + QStringLiteral(".xml"), xml, error) &&
           writeLabelIndexedText(links + labelIndexedTextName(m_name), lit, error);
}

namespace {

bool finish(BuildContext &ctx, const TranslationBuilder &b, const QString &name, int skipped)
{
    QString error;
    if (!b.write(ctx.outDir(), &error))
        return ctx.fail(error);
    ctx.progress(
        name, QStringLiteral("%1 verses, %2 words and marks, %3 word forms%4")
                  .arg(b.verseCount())
                  .arg(b.codeCount() - 2 * b.verseCount())
                  .arg(b.wordCount())
                  .arg(skipped ? QStringLiteral(", %1 verses of other books left out").arg(skipped)
                               : QString()));
    ctx.addSummary(QStringLiteral("%1 translation: %2 verses, %3 word forms")
                       .arg(name)
                       .arg(b.verseCount())
                       .arg(b.wordCount()));
    return true;
}

} // namespace

bool buildKjvTranslation(BuildContext &ctx, const KjvBible &bible)
{
    TranslationBuilder b(QStringLiteral("KJV"), QStringLiteral("King James Version (1769)"));
    b.setSource(
        QStringLiteral("CrossWire KJV in OSIS (kjvfull.xml), ") + bible.title,
        QStringLiteral("Public domain outside the United Kingdom. In the United Kingdom "
                       "the rights in the Authorized Version are vested in the Crown "
                       "and administered under letters patent."),
        {QStringLiteral("King James Version (1769), from the CrossWire KJV OSIS text"),
         QStringLiteral("Public domain outside the United Kingdom; Crown rights in the UK")});
    int skipped = 0;
    for (const KjvVerse &v : bible.verses) {
        QString error;
        if (!b.addVerse(v.book, v.chapter, v.verse, kjvVerseBytes(v), &error)) {
            if (v.book == 0) {
                ++skipped;
                continue;
            }
            return ctx.fail(QStringLiteral("KJV: ") + error);
        }
    }
    return finish(ctx, b, QStringLiteral("KJV"), skipped);
}

bool buildKjvTranslation(BuildContext &ctx)
{
    const QString path = ctx.sourcePath(QStringLiteral("kjv.xml"));
    const KjvBible bible = KjvOsisParser::parseFile(path);
    if (!bible.ok())
        return ctx.fail(path + QStringLiteral(": ") + bible.error);
    return buildKjvTranslation(ctx, bible);
}

bool buildSwordTranslation(BuildContext &ctx, const QString &module, const QString &name,
                           const QString &title)
{
    const QString stem = name.isEmpty() ? module : name;
    SwordModuleText text;
    QString error;
    if (!readSwordModule(module, text, &error))
        return ctx.fail(error);
    TranslationBuilder b(stem, !title.isEmpty()              ? title
                               : !text.description.isEmpty() ? text.description
                                                             : module);
    QString origin = text.description + QStringLiteral(" (SWORD module ") + module;
    if (!text.version.isEmpty())
        origin += QStringLiteral(", version ") + text.version;
    origin += QLatin1Char(')');
    QStringList comments = {origin};
    if (!text.copyright.isEmpty())
        comments.append(text.copyright);
    b.setSource(QStringLiteral("SWORD module ") + module, text.rights(), comments);
    int skipped = 0;
    for (const SwordVerse &v : text.verses) {
        const int book = bookFromOsis(v.osisBook);
        if (book == 0) {
            ++skipped; // books beyond the 66 of the table
            continue;
        }
        if (!b.addVerse(book, v.chapter, v.verse, translationBytes(v.text), &error))
            return ctx.fail(stem + QStringLiteral(": ") + error);
    }
    if (b.verseCount() == 0)
        return ctx.fail(
            QStringLiteral("SWORD module %1 holds no verse of the 66 books").arg(module));
    return finish(ctx, b, stem, skipped);
}

bool buildDefaultTranslations(BuildContext &ctx, const KjvBible *kjv, bool withSword)
{
    std::function<const KjvBible *()> given;
    if (kjv)
        given = [kjv] { return kjv; };
    return buildDefaultTranslations(ctx, given, withSword);
}

bool buildDefaultTranslations(BuildContext &ctx, const std::function<const KjvBible *()> &kjv,
                              bool withSword)
{
    // The WEB needs nothing of the KJV: it is read beside it; the summaries keep their order.
    std::vector<BuildPart> parts{[&](BuildContext &k) {
        if (!kjv)
            return buildKjvTranslation(k);
        const KjvBible *bible = kjv();
        return bible && buildKjvTranslation(k, *bible);
    }};
    parts.push_back([&](BuildContext &w) {
        if (!withSword) {
            w.addSummary(QStringLiteral("WEB translation: left out"));
            return true;
        }
        const QString web = QStringLiteral("engWEB2015eb");
        if (!swordBibleModules().contains(web)) {
            w.messages().warning(
                QStringLiteral("WEB left out: the SWORD module %1 is not installed or this "
                               "build has no SWORD support (packages sword-text-web, "
                               "libsword-dev)")
                    .arg(web));
            w.addSummary(QStringLiteral("WEB translation: left out"));
            return true;
        }
        return buildSwordTranslation(w, web, QStringLiteral("WEB"),
                                     QStringLiteral("World English Bible"));
    });
    return runBuildParts(ctx, parts);
}

} // namespace zep
