#include "databuild/sourcereaders.h"

#include "databuild/booklist.h"
#include "databuild/buildparts.h"
#include "databuild/scriptforms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <vector>

namespace zep {

namespace {

// "PATH line N: expected WHAT", with the reader's own error when the XML itself is broken.
QString xmlReadError(const QString &path, const QXmlStreamReader &xml, const QString &expected)
{
    QString text =
        QStringLiteral("%1 line %2: expected %3").arg(path).arg(xml.lineNumber()).arg(expected);
    if (xml.hasError())
        text += QStringLiteral(" (") + xml.errorString() + QLatin1Char(')');
    return text;
}

bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Strong number of an OSHB lemma attribute: the first part made of digits ("b/7225" -> 7225,
// "1254 a" -> 1254, "c/d/776" -> 776); 0 for prefix-only words.
int oshbStrong(const QString &lemma)
{
    for (const QString &part : lemma.split(QLatin1Char('/'))) {
        int i = 0;
        while (i < part.size() && part[i].isDigit())
            ++i;
        if (i > 0)
            return part.left(i).toInt();
    }
    return 0;
}

// The first clause of a dictionary definition, without parenthesized remarks.
QString shortGloss(QString text)
{
    text = text.simplified();
    // "the he (she or it), i.e. this or that": the explanation is the better gloss.
    const qsizetype ie = text.indexOf(QLatin1String("i.e. "));
    if (ie >= 0 && ie < 80)
        text = text.mid(ie + 5);
    QString out;
    int depth = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            depth = qMax(0, depth - 1);
            continue;
        }
        if (depth)
            continue;
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char(':') ||
            c == QLatin1Char('.'))
            if (!out.trimmed().isEmpty())
                break;
        out.append(c);
    }
    out = out.simplified();
    while (out.startsWith(QLatin1Char(',')) || out.startsWith(QLatin1Char(';')) ||
           out.startsWith(QLatin1Char(':')) || out.startsWith(QLatin1Char('-')))
        out = out.mid(1).trimmed();
    if (out.size() > 40)
        out = out.left(40).trimmed();
    return out;
}

// The first rendering of a KJV usage list (":--account, cause, ..." or "beginning, chief").
QString firstUsage(QString text)
{
    text = text.simplified();
    const qsizetype dash = text.indexOf(QLatin1String(":--"));
    if (dash >= 0)
        text = text.mid(dash + 3);
    QString first = text.section(QLatin1Char(','), 0, 0).trimmed();
    // A leading usage mark ("X", "×", "+") and the blanks after it; a closing "." or ";".
    if (!first.isEmpty() && QStringView(u"X×+").contains(first.front())) {
        qsizetype i = 1;
        while (i < first.size() && first.at(i).isSpace())
            ++i;
        first.remove(0, i);
    }
    if (first.endsWith(QLatin1Char('.')) || first.endsWith(QLatin1Char(';')))
        first.chop(1);
    return first.simplified();
}

} // namespace

QString osisBookCode(int book)
{
    const BookInfo *b = bookInfo(book);
    return b ? QString::fromLatin1(b->osis) : QString();
}

bool readMorphGnt(const QString &dir, SourceText &out, QString *error)
{
    out = {};
    const QDir d(dir);
    if (!d.exists())
        return setError(error,
                        dir + QStringLiteral(" - not found! (expected the MorphGNT folder)"));
    for (int nt = 1; nt <= 27; ++nt) {
        const QStringList found =
            d.entryList({QStringLiteral("%1-*-morphgnt.txt").arg(60 + nt)}, QDir::Files);
        if (found.isEmpty())
            continue; // small extracts hold only some books
        const QString path = d.filePath(found.first());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return setError(error, QStringLiteral("Open Error ") + path);
        out.files.append(path);
        const int book = kFirstNtBook - 1 + nt;
        int lineNo = 0;
        while (!f.atEnd()) {
            const QByteArray raw = f.readLine();
            ++lineNo;
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty())
                continue;
            const QStringList col = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool okRef = false;
            const int ref = col.value(0).toInt(&okRef);
            if (col.size() != 7 || col[0].size() != 6 || !okRef || ref / 10000 != nt)
                return setError(error, QStringLiteral("%1 line %2: expected \"BBCCVV POS PARSE "
                                                      "text word normalized lemma\" of book %3")
                                           .arg(path)
                                           .arg(lineNo)
                                           .arg(nt, 2, 10, QLatin1Char('0')));
            const int chapter = ref / 100 % 100, verse = ref % 100;
            if (out.verses.isEmpty() || out.verses.last().book != book ||
                out.verses.last().chapter != chapter || out.verses.last().verse != verse)
                out.verses.append({book, chapter, verse, {}});
            SourceWord w;
            w.text = col[4];
            w.lemma = col[6];
            w.pos = col[1];
            w.morph = col[2];
            out.verses.last().words.append(w);
        }
    }
    if (out.files.isEmpty())
        return setError(error, dir + QStringLiteral(": no MorphGNT file (expected files such as "
                                                    "61-Mt-morphgnt.txt)"));
    return true;
}

namespace {

// One OSHB book file into `out` (its verses; the first licence it holds as the notice).
bool readOshbBook(const QString &path, int book, SourceText &out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Open Error ") + path);
    QXmlStreamReader xml(&f);
    int noteDepth = 0;
    bool inVerse = false;
    const QString prefix = osisBookCode(book) + QLatin1Char('.');
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("note")) {
                ++noteDepth;
            } else if (name == QLatin1String("rights") && out.notice.isEmpty()) {
                // keep the work's licence (the first one names OSHB itself)
                out.notice = xml.readElementText().simplified();
            } else if (name == QLatin1String("verse")) {
                const QString id = xml.attributes().value(QLatin1String("osisID")).toString();
                const QStringList p = id.split(QLatin1Char('.'));
                if (p.size() != 3 || !id.startsWith(prefix))
                    return setError(error, QStringLiteral("%1 line %2: expected a verse "
                                                          "osisID such as \"%3.1.1\", found \"%4\"")
                                               .arg(path)
                                               .arg(xml.lineNumber())
                                               .arg(osisBookCode(book), id));
                out.verses.append({book, p[1].toInt(), p[2].toInt(), {}});
                inVerse = true;
            } else if (name == QLatin1String("w") && noteDepth == 0 && inVerse) {
                SourceWord w;
                w.lemma = xml.attributes().value(QLatin1String("lemma")).toString();
                w.morph = xml.attributes().value(QLatin1String("morph")).toString();
                w.strong = oshbStrong(w.lemma);
                w.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                out.verses.last().words.append(w);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("note"))
                noteDepth = qMax(0, noteDepth - 1);
            else if (name == QLatin1String("verse"))
                inVerse = false;
        }
    }
    if (xml.hasError())
        return setError(error, QStringLiteral("%1 line %2: not well-formed OSIS XML (%3)")
                                   .arg(path)
                                   .arg(xml.lineNumber())
                                   .arg(xml.errorString()));
    return true;
}

} // namespace

bool readOshb(const QString &dir, SourceText &out, QString *error)
{
    out = {};
    const QDir d(dir);
    if (!d.exists())
        return setError(error, dir + QStringLiteral(" - not found! (expected the OSHB folder)"));
    QList<int> books;
    for (int book = 1; book < kFirstNtBook; ++book) {
        const QString path = d.filePath(osisBookCode(book) + QStringLiteral(".xml"));
        if (!QFileInfo::exists(path))
            continue; // small extracts hold only some books
        books.append(book);
        out.files.append(path);
    }
    if (out.files.isEmpty())
        return setError(error, dir + QStringLiteral(": no OSHB book file (expected files such as "
                                                    "Gen.xml)"));
    // The books are read side by side and joined in their order; the first failure reported
    // is that of the first book that failed.
    struct Book
    {
        SourceText text;
        QString error;
        bool ok = false;
    };
    std::vector<Book> read(books.size());
    forEachIndex(int(books.size()), [&](int i) {
        read[i].ok = readOshbBook(out.files[i], books[i], read[i].text, &read[i].error);
    });
    for (Book &b : read) {
        if (!b.ok)
            return setError(error, b.error);
        if (out.notice.isEmpty())
            out.notice = b.text.notice;
        out.verses.append(std::move(b.text.verses));
    }
    return true;
}

bool readGreekLexicon(const QString &path, QHash<int, LexiconEntry> &out, QString *error)
{
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Open Error ") + path +
                                   QStringLiteral(" (expected the Greek Strong dictionary)"));
    QXmlStreamReader xml(&f);
    int number = 0;
    LexiconEntry entry;
    QString def, kjv;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("entry")) {
                number = xml.attributes().value(QLatin1String("strongs")).toInt();
                entry = {};
                def.clear();
                kjv.clear();
            } else if (name == QLatin1String("greek") && number && entry.headword.isEmpty()) {
                entry.headword = xml.attributes().value(QLatin1String("unicode")).toString();
                entry.translit = xml.attributes().value(QLatin1String("translit")).toString();
            } else if (name == QLatin1String("strongs_def") && number) {
                def = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("kjv_def") && number) {
                kjv = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("entry")) {
            if (number > 0) {
                entry.gloss = shortGloss(def);
                if (entry.gloss.isEmpty())
                    entry.gloss = firstUsage(kjv);
                out.insert(number, entry);
            }
            number = 0;
        }
    }
    if (xml.hasError() || out.isEmpty())
        return setError(error, xmlReadError(path, xml,
                                            QStringLiteral("<entry strongs=...> elements of the "
                                                           "Greek Strong dictionary")));
    return true;
}

bool readHebrewLexicon(const QString &path, QHash<int, LexiconEntry> &out, QString *error)
{
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Open Error ") + path +
                                   QStringLiteral(" (expected the Hebrew Strong dictionary)"));
    QXmlStreamReader xml(&f);
    int number = 0;
    LexiconEntry entry;
    QString usage;
    bool inMeaning = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("entry")) {
                const QString id = xml.attributes().value(QLatin1String("id")).toString();
                number = id.startsWith(QLatin1Char('H')) ? id.mid(1).toInt() : 0;
                entry = {};
                usage.clear();
            } else if (name == QLatin1String("w") && number && entry.headword.isEmpty() &&
                       !inMeaning) {
                entry.translit = xml.attributes().value(QLatin1String("xlit")).toString();
                entry.headword = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("meaning")) {
                inMeaning = true;
            } else if (name == QLatin1String("def") && inMeaning && entry.gloss.isEmpty()) {
                entry.gloss =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            } else if (name == QLatin1String("usage") && number) {
                usage = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("meaning")) {
                inMeaning = false;
            } else if (xml.name() == QLatin1String("entry")) {
                if (number > 0) {
                    if (entry.gloss.isEmpty())
                        entry.gloss = firstUsage(usage);
                    out.insert(number, entry);
                }
                number = 0;
            }
        }
    }
    if (xml.hasError() || out.isEmpty())
        return setError(error, xmlReadError(path, xml,
                                            QStringLiteral("<entry id=\"H...\"> elements of the "
                                                           "Hebrew Strong dictionary")));
    return true;
}

bool readVerseMap(const QString &path, QHash<QString, QStringList> &out, QString *error)
{
    out.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return setError(error, QStringLiteral("Open Error ") + path +
                                   QStringLiteral(" (expected OSHB's verse map)"));
    QXmlStreamReader xml(&f);
    auto whole = [](QString ref) {
        const qsizetype bang = ref.indexOf(QLatin1Char('!'));
        return bang >= 0 ? ref.left(bang) : ref;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("verse")) {
            const QString wlc = whole(xml.attributes().value(QLatin1String("wlc")).toString());
            const QString kjv = whole(xml.attributes().value(QLatin1String("kjv")).toString());
            if (!wlc.isEmpty() && !kjv.isEmpty() && !out.value(wlc).contains(kjv))
                out[wlc].append(kjv);
        }
    }
    if (xml.hasError())
        return setError(error, QStringLiteral("%1 line %2: not well-formed XML (%3)")
                                   .arg(path)
                                   .arg(xml.lineNumber())
                                   .arg(xml.errorString()));
    return true;
}

namespace {

QString lemmaKey(const QString &lemma)
{
    QString s = lemma;
    s.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return scriptforms::greekFolded(s);
}

// The lemma without its parenthesised parts: "οὕτω(ς)" -> "οὕτω".
QString withoutParentheses(const QString &lemma)
{
    QString s = lemma;
    qsizetype open = 0;
    while ((open = s.indexOf(QLatin1Char('('), open)) >= 0) {
        const qsizetype close = s.indexOf(QLatin1Char(')'), open + 1);
        if (close < 0)
            break;
        s.remove(open, close - open + 1);
    }
    return s;
}

} // namespace

GreekLemmaMatcher::GreekLemmaMatcher(const QHash<int, LexiconEntry> &dictionary)
{
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        const QString key = lemmaKey(it.value().headword);
        if (key.isEmpty())
            continue;
        auto found = m_byHeadword.find(key);
        // Several entries may share a headword; the lowest number is the usual one.
        if (found == m_byHeadword.end() || it.key() < found.value())
            m_byHeadword.insert(key, it.key());
    }
}

int GreekLemmaMatcher::match(const QString &lemma) const
{
    // "οὕτω(ς)" stands for both spellings.
    const QString without = withoutParentheses(lemma);
    QStringList keys{lemmaKey(lemma)};
    if (without != lemma)
        keys << lemmaKey(without);
    const QString omai = QStringLiteral("ομαι");
    const QString mai = QStringLiteral("μαι");
    const QString omega = QStringLiteral("ω");
    for (const QString &key : keys) {
        if (const int n = m_byHeadword.value(key))
            return n;
    }
    // Frequent lemmas the dictionary spells otherwise: MorphGNT's spelling -> the headword.
    static const QHash<QString, QString> spellings = [] {
        const char *const pairs[][2] = {
            {"οἶδα", "εἴδω"},
            {"Μωϋσῆς", "Μωσεύς"},
            {"Δαυίδ", "Δαβίδ"},
            {"λοιπός", "λοιποί"},
            {"δείκνυμι", "δεικνύω"},
            {"ἐλεάω", "ἐλεέω"},
            {"Μαριάμ", "Μαρία"},
            {"πίμπλημι", "πλήθω"},
            {"γρηγορέω", "γρηγορεύω"},
            {"τεσσεράκοντα", "τεσσαράκοντα"},
            {"ἕνεκεν", "ἕνεκα"},
            {"χρυσοῦς", "χρύσεος"},
            {"Καφαρναούμ", "Καπερναούμ"},
            {"δεσμός", "δεσμόν"},
            {"συνίστημι", "συνιστάω"},
            {"νοέω", "νοιέω"},
            {"ἀμφότεροι", "ἀμφότερος"},
            {"ἀφίσταμαι", "ἀφίστημι"},
            {"ὀψία", "ὄψιος"},
            {"κράβαττος", "κράββατος"},
        };
        QHash<QString, QString> h;
        for (const auto &p : pairs)
            h.insert(lemmaKey(QString::fromUtf8(p[0])), lemmaKey(QString::fromUtf8(p[1])));
        return h;
    }();
    if (const int n = m_byHeadword.value(spellings.value(keys.first())))
        return n;
    for (const QString &key : keys) {
        QStringList tries;
        if (key.endsWith(omai))
            tries << key.left(key.size() - omai.size()) + omega;
        if (key.endsWith(omega))
            tries << key.left(key.size() - 1) + omai;
        if (key.endsWith(mai))
            tries << key.left(key.size() - mai.size()) + QStringLiteral("μι");
        for (const QString &t : tries)
            if (const int n = m_byHeadword.value(t))
                return n;
    }
    return 0;
}

} // namespace zep
