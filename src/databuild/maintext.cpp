#include "databuild/maintext.h"

#include "databuild/booklist.h"
#include "databuild/buildcontext.h"
#include "databuild/buildparts.h"
#include "databuild/kjvosis.h"
#include "databuild/morphcodes.h"
#include "databuild/scriptforms.h"
#include "databuild/sourcereaders.h"
#include "textdb/groundstreamfile.h"
#include "textdb/gsdata.h"
#include "textdb/scripttables.h"
#include "textdb/selectorfile.h"
#include "textdb/wordlist.h"
#include "textdb/wordlistwriter.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace zep {

namespace {

constexpr int kWordCodes = int(kLastWordCode) + 1;
constexpr int kMaxRing = 254;
constexpr quint16 kVerseInfoNoSuffix = 64000; // low byte 0: no verse suffix

const char *const kNtNotice =
    "Greek text: The SBL Greek New Testament (SBLGNT), Copyright 2010 Society of Biblical "
    "Literature and Logos Bible Software, used under the SBLGNT license "
    "(http://sblgnt.com/license/). Parsing and lemmas: MorphGNT (https://github.com/morphgnt), "
    "CC BY-SA 3.0. Strong's numbers and glosses: Strong's Greek Dictionary (1890), public domain. "
    "English: King James Version (1769), public domain.";
const char *const kOtNotice =
    "Hebrew text: Westminster Leningrad Codex, public domain, with the morphology and lemmas of "
    "the Open Scriptures Hebrew Bible (https://hb.openscriptures.org), CC BY 4.0. Strong's "
    "numbers and glosses: Strong's Hebrew Dictionary (Open Scriptures HebrewLexicon), public "
    "domain. English: King James Version (1769), public domain.";

// How a sublinear's texts become bytes.
enum class Encoding {
    Script, // the script tables of the main text (Greek or Hebrew), with their character table
    Own,    // ASCII as itself, other characters given free codes and a character table
};

struct Sublinear
{
    QString fileName;
    QString displayName;
    QString id;
    QString description;
    Encoding encoding = Encoding::Own;
    bool rtl = false;
    bool visible = false;
    QStringList values; // one per word of the text, Unicode; empty = no rendering
    // Per word, what to show instead when its rendering finds no room in the form's ring
    // (empty: the form's most frequent rendering).
    QStringList fallbacks;
    // Fills values (and fallbacks); false when what it needs could not be had.
    std::function<bool(Sublinear &)> fill;
};

Sublinear sublinear(const QString &fileName, const QString &displayName, const QString &id,
                    const QString &description, Encoding encoding, bool rtl, bool visible)
{
    Sublinear s;
    s.fileName = fileName;
    s.displayName = displayName;
    s.id = id;
    s.description = description;
    s.encoding = encoding;
    s.rtl = rtl;
    s.visible = visible;
    return s;
}

// The six sublinears of a main text; a Hebrew text's parsing row is the one the morphology
// decoder reads ("P_WHM"), and its script rows run right to left.
QList<Sublinear> textSublinears(bool hebrew)
{
    QList<Sublinear> subs(6);
    subs[0] = sublinear(
        QStringLiteral("TL_KJV.wl"), QStringLiteral("English (KJV)"), QStringLiteral("TL_KJV"),
        QStringLiteral("English of the KJV (light: dictionary gloss)"), Encoding::Own, false, true);
    subs[1] = sublinear(QStringLiteral("strong.wl"), QStringLiteral("Strong's number"),
                        QStringLiteral("Strong"), QStringLiteral("Strong's number"), Encoding::Own,
                        false, true);
    subs[2] =
        sublinear(QStringLiteral("Lemma.wl"), QStringLiteral("Lemma"), QStringLiteral("Lemma"),
                  QStringLiteral("Lemma"), Encoding::Script, hebrew, true);
    subs[3] = hebrew ? sublinear(QStringLiteral("P_WHM.wl"), QStringLiteral("Parsing"),
                                 QStringLiteral("P_WHM"), QStringLiteral("Parsing"), Encoding::Own,
                                 false, true)
                     : sublinear(QStringLiteral("Parsing.wl"), QStringLiteral("Parsing"),
                                 QStringLiteral("Parsing"), QStringLiteral("Parsing"),
                                 Encoding::Own, false, true);
    subs[4] = sublinear(QStringLiteral("Transliteration.wl"), QStringLiteral("Transliteration"),
                        QStringLiteral("Transliteration"), QStringLiteral("Transliteration"),
                        Encoding::Own, false, false);
    // The text as written is what a reader looks for first: it is shown from the start.
    subs[5] =
        sublinear(QStringLiteral("Accented.wl"),
                  hebrew ? QStringLiteral("Hebrew as written") : QStringLiteral("Greek as written"),
                  QStringLiteral("Accented"),
                  hebrew ? QStringLiteral("Hebrew as written, with accents")
                         : QStringLiteral("Greek as written, with accents"),
                  Encoding::Script, hebrew, true);
    return subs;
}

struct Model
{
    QString name;
    bool hebrew = false;
    QString notice;
    QList<quint16> codes;
    QList<TChapterRec> chapters;
    QList<Tbk_rec> books;
    QStringList forms;    // per word code: the folded Unicode form
    QList<int> wordForm;  // per word: its word code
    QList<int> wordPlace; // per word: its place in the stream
    // per verse: the place of its marker
    QList<int> versePlace;
    int verses = 0;
    double date = 0; // the files' creation date: that of the newest source
};

// The built files carry the date of their sources rather than of the run, so that two builds
// of the same sources are the same bytes.
double sourcesDate(const BuildContext &ctx)
{
    QDateTime newest;
    auto consider = [&newest](const QFileInfo &fi) {
        if (fi.exists() && (!newest.isValid() || fi.lastModified() > newest))
            newest = fi.lastModified();
    };
    for (const QString &s : mainTextSourceFiles()) {
        const QFileInfo fi(ctx.sourcePath(s));
        if (!fi.isDir()) {
            consider(fi);
            continue;
        }
        QDirIterator it(fi.filePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            consider(it.fileInfo());
        }
    }
    if (!newest.isValid())
        newest = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    return toStoredDateTime(newest);
}

// The verses with their places and Strong numbers, for the translation links.
QList<BuiltVerse> builtVerses(const SourceText &src, const Model &m)
{
    QList<BuiltVerse> out;
    out.reserve(src.verses.size());
    qsizetype word = 0;
    for (qsizetype i = 0; i < src.verses.size() && i < m.versePlace.size(); ++i) {
        const SourceVerse &v = src.verses[i];
        BuiltVerse b{v.book, v.chapter, v.verse, m.versePlace[i], {}};
        for (const SourceWord &w : v.words) {
            if (word < m.wordPlace.size())
                b.words.append({m.wordPlace[word], w.strong});
            ++word;
        }
        out.append(b);
    }
    return out;
}

Script scriptOf(const Model &m)
{
    return m.hebrew ? Script::Hebrew : Script::Greek;
}

// Builds the stream, chapter index, book table and forms. False when the forms do not fit.
bool buildStream(BuildContext &ctx, const SourceText &src, Model &m,
                 QString (*formOf)(const QString &))
{
    QHash<QString, int> formIndex;
    // Code 0 is the empty form: the program shows it as a blank cell and never searches it, so
    // no word may take it.
    m.forms = {QString()};
    int lastBook = 0, lastChapter = 0;
    for (const SourceVerse &v : src.verses) {
        if (v.book != lastBook) {
            const BookInfo *info = bookInfo(v.book);
            Tbk_rec b;
            b.Code = QString::fromLatin1(info->code);
            b.Name = QString::fromLatin1(info->name);
            b.Abbr = QString::fromLatin1(info->abbr);
            b.testament = v.book >= kFirstNtBook ? Testament::New : Testament::Old;
            m.books.append(b);
            lastBook = v.book;
            lastChapter = 0;
        }
        if (v.chapter != lastChapter) {
            TChapterRec c;
            c.Book = quint8(m.books.size());
            c.Chapter = quint8(v.chapter);
            c.Start = qint32(m.codes.size());
            m.chapters.append(c);
            m.books.last().Chapters = quint8(qMin(255, int(m.books.last().Chapters) + 1));
            lastChapter = v.chapter;
        }
        // The chapter index counts verses in a byte; a marker holds verse numbers up to 535.
        const BookInfo *info = bookInfo(v.book);
        if (m.chapters.last().Verses == 255 || v.chapter < 1 || v.chapter > 255 || v.verse < 0 ||
            v.verse > 65535 - int(kVerseMarkerBase))
            return ctx.fail(QStringLiteral("%1 %2:%3: chapter or verse out of range (at most "
                                           "255 chapters of 255 verses numbered up to %4)")
                                .arg(QString::fromLatin1(info ? info->code : "?"))
                                .arg(v.chapter)
                                .arg(v.verse)
                                .arg(65535 - int(kVerseMarkerBase)));
        ++m.chapters.last().Verses;
        ++m.verses;
        m.versePlace.append(int(m.codes.size()));
        m.codes.append(quint16(kVerseMarkerBase + v.verse));
        m.codes.append(kVerseInfoNoSuffix);
        for (const SourceWord &w : v.words) {
            const QString form = formOf(w.text).normalized(QString::NormalizationForm_C);
            auto it = formIndex.constFind(form);
            int code;
            if (it == formIndex.constEnd()) {
                code = int(m.forms.size());
                formIndex.insert(form, code);
                m.forms.append(form);
            } else {
                code = it.value();
            }
            m.wordForm.append(code);
            m.wordPlace.append(int(m.codes.size()));
            m.codes.append(quint16(qMin(code, kWordCodes - 1)));
        }
    }
    if (m.forms.size() > kWordCodes)
        return ctx.fail(QStringLiteral("%1: %2 different word forms do not fit the %3 word codes")
                            .arg(m.name)
                            .arg(m.forms.size())
                            .arg(kWordCodes));
    if (m.chapters.size() > 1500)
        return ctx.fail(QStringLiteral("%1: %2 chapters, at most 1500 fit the chapter index")
                            .arg(m.name)
                            .arg(m.chapters.size()));
    return true;
}

QByteArray headerXml(const Model &m, const QString &id, const QString &description, bool rtl,
                     const QString &type, int charCount, const QString &text1, const QString &text2,
                     const QString &source, const QString &target)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("WL"));
    w.writeTextElement(QStringLiteral("id"), id);
    w.writeTextElement(QStringLiteral("desS"), description);
    w.writeTextElement(QStringLiteral("type"), type);
    w.writeTextElement(QStringLiteral("lng"),
                       m.hebrew ? QStringLiteral("hebrew") : QStringLiteral("greek"));
    w.writeTextElement(QStringLiteral("rtl"), rtl ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeTextElement(QStringLiteral("remap"),
                       source.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    w.writeTextElement(QStringLiteral("rights"), m.notice);
    if (!source.isEmpty()) {
        w.writeStartElement(QStringLiteral("CHARTABLE"));
        w.writeTextElement(QStringLiteral("count"), QString::number(charCount));
        w.writeTextElement(QStringLiteral("letters"), text1);
        w.writeTextElement(QStringLiteral("hints"), text2);
        w.writeTextElement(QStringLiteral("source"), source);
        w.writeTextElement(QStringLiteral("target"), target);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

Tsubl newSlot(const QString &fileName, const QByteArray &xml, int count, double date)
{
    Tsubl slot;
    QList<Twlistrec> unused;
    emptyWordList(0, date, slot, unused);
    slot.fileName = fileName;
    slot.headerXml = xml;
    slot.count = count;
    slot.capacity = count - 1;
    return slot;
}

bool writeList(BuildContext &ctx, const QString &path, const Tsubl &slot,
               const QList<Twlistrec> &entries)
{
    QString error;
    if (!writeWordList(path, slot, entries, slot.data().dateCreate, &error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    return true;
}

// Cuts a stored text to the 255 bytes an entry holds, never inside a markup tag.
QByteArray fitEntry(QByteArray text)
{
    if (text.size() <= kMaxEntryText)
        return text;
    text.truncate(kMaxEntryText);
    const qsizetype open = text.lastIndexOf('<');
    if (open > text.lastIndexOf('>'))
        text.truncate(open);
    return text;
}

bool writeMainList(BuildContext &ctx, const Model &m, const QString &dir)
{
    const Script script = scriptOf(m);
    QList<Twlistrec> entries(m.forms.size());
    QString unmapped;
    for (int k = 0; k < m.forms.size(); ++k) {
        const StoredConversion c = storedFromUnicode(script, m.forms[k]);
        unmapped += c.unmapped;
        entries[k] = {0, k, fitEntry(c.stored)};
    }
    if (!unmapped.isEmpty())
        ctx.progress(m.name, QStringLiteral("characters without a stored form left out: ") +
                                 unmapped.left(20));
    const CharTableTexts t = charTableTexts(script);
    const QByteArray xml = headerXml(m, m.name,
                                     m.hebrew ? QStringLiteral("Hebrew Old Testament (WLC)")
                                              : QStringLiteral("Greek New Testament (SBLGNT)"),
                                     m.hebrew, QStringLiteral("main"), t.count, t.letters, t.hints,
                                     t.source, t.target);
    const QString file = m.name + QStringLiteral(".WL0");
    return writeList(ctx, QDir(dir).filePath(file), newSlot(file, xml, int(entries.size()), m.date),
                     entries);
}

struct SublinearStats
{
    int entries = 0;
    int empty = 0;    // places without a rendering
    int overflow = 0; // places whose rendering did not fit the ring
    QString unmapped; // characters the script tables have no code for
};

bool writeSublinear(BuildContext &ctx, const Model &m, const QString &dir, const Sublinear &sub,
                    SublinearStats &stats)
{
    const int forms = int(m.forms.size());
    // What is stored is NFC, whatever form the source gave, so that a rendering typed as the
    // screen shows it is found.
    QStringList values = sub.values;
    QStringList fallbacks = sub.fallbacks;
    for (QStringList *list : {&values, &fallbacks})
        for (QString &v : *list)
            v = v.normalized(QString::NormalizationForm_C);
    // Per form its renderings with their counts, the most frequent first.
    QList<QList<QPair<QString, int>>> rings(forms);
    for (int i = 0; i < m.wordForm.size(); ++i) {
        const QString &v = values[i];
        if (v.isEmpty())
            continue;
        auto &ring = rings[m.wordForm[i]];
        auto it =
            std::find_if(ring.begin(), ring.end(), [&](const auto &p) { return p.first == v; });
        if (it == ring.end())
            ring.append({v, 1});
        else
            ++it->second;
    }
    for (auto &ring : rings)
        std::stable_sort(ring.begin(), ring.end(),
                         [](const auto &a, const auto &b) { return a.second > b.second; });

    // Encoding.
    const Script script = scriptOf(m);
    ByteCodec codec;
    if (sub.encoding == Encoding::Own) {
        for (const auto &ring : rings)
            for (const auto &p : ring)
                codec.collect(p.first);
        QString error;
        if (!codec.build(&error))
            return ctx.fail(QStringLiteral("%1/%2: %3").arg(m.name, sub.fileName, error));
    }
    auto encode = [&](const QString &text) {
        if (sub.encoding == Encoding::Own)
            return fitEntry(codec.encode(text));
        const StoredConversion c = storedFromUnicode(script, text);
        for (QChar u : c.unmapped)
            if (!stats.unmapped.contains(u))
                stats.unmapped.append(u);
        return fitEntry(c.stored);
    };

    // Entries: the form's own entry at its code, the alternatives appended.
    QList<Twlistrec> entries(forms);
    QList<QList<int>> ringEntries(forms);
    for (int k = 0; k < forms; ++k) {
        const auto &ring = rings[k];
        const int members = int(qMin<qsizetype>(ring.size(), kMaxRing));
        if (members == 0) {
            entries[k] = {0, k, {}};
            ringEntries[k] = {k};
            continue;
        }
        QList<int> idx{k};
        for (int r = 1; r < members; ++r) {
            idx.append(int(entries.size()));
            entries.append(Twlistrec{});
        }
        for (int r = 0; r < members; ++r) {
            const bool last = r == members - 1;
            entries[idx[r]] = {quint8(last ? 0 : 0x20), last ? k : idx[r + 1],
                               encode(ring[r].first)};
        }
        ringEntries[k] = idx;
    }

    // Selectors: every place shows its own rendering.
    tWLxData sel;
    sel.bytes = QByteArray(m.codes.size(), char(kNonEntry));
    for (int i = 0; i < m.wordForm.size(); ++i) {
        const QString &v = values[i];
        if (v.isEmpty()) {
            ++stats.empty;
            continue;
        }
        const auto &ring = rings[m.wordForm[i]];
        int r = 0;
        while (r < ring.size() && ring[r].first != v)
            ++r;
        if (r >= kMaxRing) {
            ++stats.overflow;
            const QString fallback = fallbacks.value(i);
            r = 0;
            while (!fallback.isEmpty() && r < kMaxRing && ring[r].first != fallback)
                ++r;
            if (r >= kMaxRing)
                r = 0;
        }
        sel.bytes[m.wordPlace[i]] = char(r);
    }
    stats.entries = int(entries.size());

    QString source, target, text1, text2;
    int count = 0;
    if (sub.encoding == Encoding::Script) {
        const CharTableTexts t = charTableTexts(script);
        source = t.source;
        target = t.target;
        text1 = t.letters;
        text2 = t.hints;
        count = t.count;
    } else if (codec.hasTable()) {
        source = codec.tableSource();
        target = codec.tableTarget();
    }
    const QByteArray xml =
        headerXml(m, sub.id, sub.description, sub.rtl, QStringLiteral("sublinear"), count, text1,
                  text2, source, target);
    const QString path = QDir(dir).filePath(sub.fileName);
    if (!writeList(ctx, path, newSlot(sub.fileName, xml, int(entries.size()), m.date), entries))
        return false;
    QString error;
    const QString selPath = QDir(dir).filePath(selectorFileName(sub.fileName));
    if (!writeSelectorFile(selPath, sel, &error))
        return ctx.fail(QStringLiteral("Write Error ") + selPath + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    return true;
}

bool writeStream(BuildContext &ctx, const Model &m, const QString &dir)
{
    const QString path = QDir(dir).filePath(m.name + QStringLiteral(".gs"));
    const QByteArray xml =
        groundStreamHeaderXml(m.books, {}, m.hebrew ? QStringLiteral("OT") : QStringLiteral("NT"));
    QString error;
    if (!writeGroundStreamFile(path, xml, m.codes, m.chapters, &error))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    return true;
}

// --- English from the KJV ---------------------------------------------------------------

struct KjvIndex
{
    QHash<QString, const KjvVerse *> verses; // "Gen.1.1"
    QHash<QString, const KjvVerse *> titles; // "Ps.3": the psalm title
};

KjvIndex indexKjv(const KjvBible &kjv)
{
    KjvIndex ix;
    for (const KjvVerse &v : kjv.verses) {
        const QString book = osisBookCode(v.book);
        ix.verses.insert(QStringLiteral("%1.%2.%3").arg(book).arg(v.chapter).arg(v.verse), &v);
        if (!v.title.isEmpty())
            ix.titles.insert(QStringLiteral("%1.%2").arg(book).arg(v.chapter), &v);
    }
    return ix;
}

struct KjvPiece
{
    QString text;
    QList<int> strongs;
    QStringList forms; // lemma.TR, folded
};

QList<KjvPiece> piecesOf(const QList<KjvWord> &words)
{
    QList<KjvPiece> out;
    for (const KjvWord &w : words) {
        if (!w.tagged || w.added)
            continue;
        KjvPiece p;
        p.text = w.text.simplified();
        if (p.text.isEmpty())
            continue;
        for (const QString &s : w.strongs) {
            const int n = QStringView(s).mid(1).toInt();
            if (n > 0)
                p.strongs.append(n);
        }
        for (const QString &f : w.lemmaTR)
            p.forms.append(scriptforms::greekFolded(f));
        out.append(p);
    }
    return out;
}

// For each word of a verse its KJV phrase (same Strong number; NT also the same form as the
// KJV's Greek), else the dictionary's gloss in light colour, else nothing.
//
// The KJV tags a phrase such as "the Word" with the numbers of several words (article and
// noun). Such a phrase goes to a word when one of its other numbers belongs to a neighbour of
// that word; phrases of the word's number alone go to its occurrences in order. A shared
// phrase stands under one word only, the one of its last number: the KJV lists the article or
// the object marker first ("the Word" is article + noun, "created" is object marker + verb),
// and those words show a phrase of their own number or their gloss.
bool endsWith(const KjvPiece &piece, int strong)
{
    return !piece.strongs.isEmpty() && piece.strongs.last() == strong;
}

void englishForVerse(const SourceVerse &v, const QList<KjvPiece> &kjv,
                     const QHash<int, LexiconEntry> &dict, bool greek, QStringList &out,
                     QStringList &glosses, int &fromKjv, int &fromGloss)
{
    QSet<QPair<int, int>> used; // (piece, number) already given to a word
    QHash<int, int> singleSeen; // number -> phrases of that number alone given so far
    const int n = int(v.words.size());
    for (int i = 0; i < n; ++i) {
        const SourceWord &w = v.words[i];
        QString text;
        if (w.strong > 0) {
            QList<int> joint, single, leading;
            for (int p = 0; p < kjv.size(); ++p) {
                if (!kjv[p].strongs.contains(w.strong))
                    continue;
                bool neighbour = false;
                bool others = false;
                for (int s : kjv[p].strongs) {
                    if (s == w.strong)
                        continue;
                    others = true;
                    for (int j = qMax(0, i - 2); j <= qMin(n - 1, i + 2) && !neighbour; ++j)
                        neighbour = j != i && v.words[j].strong == s;
                }
                if (!others)
                    single.append(p);
                else if (neighbour && endsWith(kjv[p], w.strong))
                    joint.append(p);
                else if (neighbour)
                    leading.append(p);
            }
            // A word that leads a shared phrase beside it belongs to that phrase: it takes no
            // other phrase of its number (they are for its other occurrences) and shows its gloss.
            bool leads = false;
            for (int p : leading)
                if (!used.contains({p, w.strong})) {
                    used.insert({p, w.strong});
                    leads = true;
                    break;
                }
            int chosen = -1;
            for (int p : joint)
                if (!leads && !used.contains({p, w.strong})) {
                    chosen = p;
                    break;
                }
            if (leads) {
                // nothing: the gloss below
            } else if (chosen < 0 && !single.isEmpty()) {
                const int nth = singleSeen[w.strong]++;
                chosen = single[qMin(nth, int(single.size()) - 1)];
            }
            if (!leads && chosen < 0 && !joint.isEmpty())
                chosen = joint.first();
            if (!leads && chosen < 0) {
                // Only phrases shared with words elsewhere in the verse: the first of them.
                for (int p = 0; p < kjv.size() && chosen < 0; ++p)
                    if (endsWith(kjv[p], w.strong) && !used.contains({p, w.strong}))
                        chosen = p;
                for (int p = 0; p < kjv.size() && chosen < 0; ++p)
                    if (endsWith(kjv[p], w.strong))
                        chosen = p;
            }
            if (chosen >= 0) {
                used.insert({chosen, w.strong});
                text = kjv[chosen].text;
            }
        }
        if (text.isEmpty() && greek) {
            const QString form = scriptforms::greekFolded(w.text);
            for (const KjvPiece &p : kjv)
                if (p.forms.contains(form) && (p.strongs.size() < 2 || endsWith(p, w.strong))) {
                    text = p.text;
                    break;
                }
        }
        const QString gloss =
            w.strong > 0 && !dict.value(w.strong).gloss.isEmpty()
                ? QStringLiteral("<l>") + dict.value(w.strong).gloss + QStringLiteral("</l>")
                : QString();
        if (!text.isEmpty()) {
            ++fromKjv;
        } else if (!gloss.isEmpty()) {
            text = gloss;
            ++fromGloss;
        }
        out.append(text);
        glosses.append(gloss);
    }
}

QString percent(qint64 part, qint64 whole)
{
    return QString::number(whole ? 100.0 * double(part) / double(whole) : 0.0, 'f', 1) +
           QLatin1Char('%');
}

// Writes the stream, the main word list and the sublinears side by side, each sublinear
// filling its renderings first (only the English waits for the KJV).
bool writeAll(BuildContext &ctx, const Model &m, QList<Sublinear> &subs, BuiltText *built)
{
    const QString dir = ctx.interlinearDir(m.name);
    if (dir.isEmpty())
        return false;
    std::vector<SublinearStats> stats(subs.size());
    std::vector<BuildPart> parts{
        [&](BuildContext &c) { return writeStream(c, m, dir) && writeMainList(c, m, dir); }};
    for (qsizetype i = 0; i < subs.size(); ++i)
        parts.push_back([&m, &dir, sub = &subs[i], st = &stats[i]](BuildContext &c) {
            if (!sub->fill(*sub) || !writeSublinear(c, m, dir, *sub, *st))
                return false;
            if (st->overflow)
                c.addSummary(
                    QStringLiteral(
                        "%1 %2: %3 places show another rendering of their form (ring full)")
                        .arg(m.name, sub->fileName)
                        .arg(st->overflow));
            if (!st->unmapped.isEmpty())
                c.addSummary(QStringLiteral("%1 %2: characters without a stored form left out: %3")
                                 .arg(m.name, sub->fileName, st->unmapped));
            // freed here, beside the other rows, rather than all at the end
            sub->values = {};
            sub->fallbacks = {};
            return true;
        });
    if (!runBuildParts(ctx, parts))
        return false;
    QStringList counts;
    for (qsizetype i = 0; i < subs.size(); ++i) {
        const Sublinear &s = subs[i];
        counts << QStringLiteral("%1 %2").arg(s.fileName).arg(stats[i].entries);
        if (built)
            built->sublinears.append(
                {s.fileName, s.displayName, s.visible, s.encoding == Encoding::Script});
    }
    ctx.addSummary(QStringLiteral("%1: %2 words, %3 forms, %4 verses, %5 chapters, %6 books")
                       .arg(m.name)
                       .arg(m.wordForm.size())
                       .arg(m.forms.size() - 1) // without the reserved empty form
                       .arg(m.verses)
                       .arg(m.chapters.size())
                       .arg(m.books.size()));
    ctx.addSummary(QStringLiteral("%1 entries: %2").arg(m.name, counts.join(QStringLiteral(", "))));
    if (built) {
        built->name = m.name;
        built->hebrew = m.hebrew;
    }
    return true;
}

// The English of every word of `src` into `s`: the verses in parts side by side, joined in
// their order. `piecesFor` gives a verse's KJV phrases.
template <typename PiecesFor>
void fillEnglish(const SourceText &src, const QHash<int, LexiconEntry> &dict, bool greek,
                 const PiecesFor &piecesFor, Sublinear &s, int &fromKjv, int &fromGloss)
{
    constexpr int kParts = 8;
    struct Part
    {
        QStringList values, glosses;
        int fromKjv = 0, fromGloss = 0;
    };
    std::vector<Part> parts(kParts);
    forEachShare(src.verses.size(), kParts, [&](int p, qsizetype from, qsizetype to) {
        Part &part = parts[p];
        for (qsizetype i = from; i < to; ++i)
            englishForVerse(src.verses[i], piecesFor(src.verses[i]), dict, greek, part.values,
                            part.glosses, part.fromKjv, part.fromGloss);
    });
    for (Part &part : parts) {
        s.values.append(std::move(part.values));
        s.fallbacks.append(std::move(part.glosses));
        fromKjv += part.fromKjv;
        fromGloss += part.fromGloss;
    }
}

// A fill that gives each word of the text the rendering `valueOf` makes of it.
template <typename ValueOf>
std::function<bool(Sublinear &)> perWord(const SourceText &src, ValueOf valueOf)
{
    return [&src, valueOf](Sublinear &s) {
        for (const SourceVerse &v : src.verses)
            for (const SourceWord &w : v.words)
                s.values.append(valueOf(w));
        return true;
    };
}

QString greekForm(const QString &w)
{
    return scriptforms::greekFolded(w);
}

QString hebrewForm(const QString &w)
{
    return scriptforms::hebrewPointed(w);
}

bool buildNt(BuildContext &ctx, const std::function<const KjvIndex *()> &kjvIndex, BuiltText *built)
{
    SourceText src;
    QString error;
    if (!readMorphGnt(ctx.sourcePath(QStringLiteral("morphgnt")), src, &error))
        return ctx.fail(error);
    QHash<int, LexiconEntry> dict;
    if (!readGreekLexicon(ctx.sourcePath(QStringLiteral("sblgnt/strongsgreek.xml")), dict, &error))
        return ctx.fail(error);
    ctx.progress(QStringLiteral("MorphGNT"),
                 QStringLiteral("%1 files, %2 verses, %3 dictionary entries")
                     .arg(src.files.size())
                     .arg(src.verses.size())
                     .arg(dict.size()));
    const GreekLemmaMatcher matcher(dict);
    QHash<QString, int> unmatchedLemmas; // lemma -> words
    QHash<QString, int> strongOf;        // lemma -> number: each lemma is matched once
    qint64 words = 0, withStrong = 0;
    for (SourceVerse &v : src.verses)
        for (SourceWord &w : v.words) {
            ++words;
            auto known = strongOf.constFind(w.lemma);
            if (known == strongOf.constEnd())
                known = strongOf.insert(w.lemma, matcher.match(w.lemma));
            w.strong = known.value();
            if (w.strong)
                ++withStrong;
            else
                ++unmatchedLemmas[w.lemma];
        }

    Model m;
    m.name = QStringLiteral("SBLGNT");
    m.date = sourcesDate(ctx);
    m.notice = QString::fromLatin1(kNtNotice);
    if (!buildStream(ctx, src, m, greekForm))
        return false;

    QList<Sublinear> subs = textSublinears(false);
    int fromKjv = 0, fromGloss = 0;
    subs[0].fill = [&](Sublinear &s) {
        // The KJV is needed from here on: the sources above were read while it was parsed.
        const KjvIndex *kjv = kjvIndex();
        if (!kjv)
            return false;
        fillEnglish(
            src, dict, true,
            [kjv](const SourceVerse &v) {
                const QString ref = QStringLiteral("%1.%2.%3")
                                        .arg(osisBookCode(v.book))
                                        .arg(v.chapter)
                                        .arg(v.verse);
                const KjvVerse *kv = kjv->verses.value(ref);
                return kv ? piecesOf(kv->words) : QList<KjvPiece>{};
            },
            s, fromKjv, fromGloss);
        return true;
    };
    subs[1].fill = perWord(src, [](const SourceWord &w) {
        return w.strong ? QStringLiteral("G%1").arg(w.strong) : QString();
    });
    subs[2].fill = perWord(src, [](const SourceWord &w) { return w.lemma; });
    subs[3].fill =
        perWord(src, [](const SourceWord &w) { return morphcodes::greekCode(w.pos, w.morph); });
    subs[4].fill =
        perWord(src, [](const SourceWord &w) { return scriptforms::greekTransliteration(w.text); });
    subs[5].fill = perWord(src, [](const SourceWord &w) { return w.text; });
    if (!writeAll(ctx, m, subs, built))
        return false;
    if (built)
        built->verses = builtVerses(src, m);
    ctx.addSummary(QStringLiteral("SBLGNT Strong's numbers: %1 of words (%2 lemmas unmatched)")
                       .arg(percent(withStrong, words))
                       .arg(unmatchedLemmas.size()));
    // The most frequent first: those are worth a rule or a table entry.
    QStringList some = unmatchedLemmas.keys();
    std::sort(some.begin(), some.end(), [&](const QString &a, const QString &b) {
        const int ca = unmatchedLemmas.value(a), cb = unmatchedLemmas.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    QStringList shown;
    for (const QString &l : some.mid(0, 20))
        shown << QStringLiteral("%1 (%2)").arg(l).arg(unmatchedLemmas.value(l));
    if (!some.isEmpty())
        ctx.addSummary(QStringLiteral("SBLGNT unmatched lemmas: ") + shown.join(QLatin1Char(' ')) +
                       (some.size() > 20 ? QStringLiteral(" ...") : QString()));
    ctx.addSummary(QStringLiteral("SBLGNT English: %1 from the KJV, %2 dictionary glosses")
                       .arg(percent(fromKjv, words), percent(fromGloss, words)));
    ctx.progress(m.name, QStringLiteral("written"));
    return true;
}

bool buildOt(BuildContext &ctx, const std::function<const KjvIndex *()> &kjvIndex, BuiltText *built)
{
    SourceText src;
    QHash<int, LexiconEntry> dict;
    QHash<QString, QStringList> verseMap;
    // The three sources are read side by side; a failure is told in this order.
    QString errors[3];
    bool read[3] = {};
    forEachIndex(3, [&](int i) {
        if (i == 0)
            read[0] = readOshb(ctx.sourcePath(QStringLiteral("morphhb")), src, &errors[0]);
        else if (i == 1)
            read[1] = readHebrewLexicon(
                ctx.sourcePath(QStringLiteral("hebrewlexicon/HebrewStrong.xml")), dict, &errors[1]);
        else
            read[2] = readVerseMap(ctx.sourcePath(QStringLiteral("morphhb/VerseMap.xml")), verseMap,
                                   &errors[2]);
    });
    for (int i = 0; i < 3; ++i)
        if (!read[i])
            return ctx.fail(errors[i]);
    ctx.progress(QStringLiteral("OSHB"),
                 QStringLiteral("%1 files, %2 verses, %3 dictionary entries")
                     .arg(src.files.size())
                     .arg(src.verses.size())
                     .arg(dict.size()));
    Model m;
    m.name = QStringLiteral("WLC");
    m.date = sourcesDate(ctx);
    m.hebrew = true;
    m.notice = QString::fromLatin1(kOtNotice);
    if (!buildStream(ctx, src, m, hebrewForm))
        return false;

    QList<Sublinear> subs = textSublinears(true);
    qint64 words = 0, withStrong = 0;
    for (const SourceVerse &v : src.verses)
        for (const SourceWord &w : v.words) {
            ++words;
            if (w.strong)
                ++withStrong;
        }
    int fromKjv = 0, fromGloss = 0;
    subs[0].fill = [&](Sublinear &s) {
        const KjvIndex *kjvReady = kjvIndex();
        if (!kjvReady)
            return false;
        const KjvIndex &kjv = *kjvReady;
        fillEnglish(
            src, dict, false,
            [&kjv, &verseMap](const SourceVerse &v) {
                const QString book = osisBookCode(v.book);
                const QString ref =
                    QStringLiteral("%1.%2.%3").arg(book).arg(v.chapter).arg(v.verse);
                QList<KjvWord> english;
                const QStringList mapped = verseMap.value(ref);
                if (!mapped.isEmpty()) {
                    for (const QString &r : mapped)
                        if (const KjvVerse *kv = kjv.verses.value(r))
                            english += kv->words;
                } else if (v.verse == 1 &&
                           kjv.titles.contains(QStringLiteral("%1.%2").arg(book).arg(v.chapter)) &&
                           verseMap.contains(QStringLiteral("%1.%2.2").arg(book).arg(v.chapter))) {
                    // The psalm title is verse 1 in the Hebrew numbering.
                    english =
                        kjv.titles.value(QStringLiteral("%1.%2").arg(book).arg(v.chapter))->title;
                } else if (const KjvVerse *kv = kjv.verses.value(ref)) {
                    english = kv->words;
                }
                return piecesOf(english);
            },
            s, fromKjv, fromGloss);
        return true;
    };
    subs[1].fill = perWord(src, [](const SourceWord &w) {
        return w.strong ? QStringLiteral("H%1").arg(w.strong) : QString();
    });
    subs[2].fill = perWord(src, [&dict](const SourceWord &w) {
        return w.strong ? dict.value(w.strong).headword : QString();
    });
    subs[3].fill =
        perWord(src, [](const SourceWord &w) { return morphcodes::hebrewCode(w.morph); });
    subs[4].fill = perWord(
        src, [](const SourceWord &w) { return scriptforms::hebrewTransliteration(w.text); });
    subs[5].fill =
        perWord(src, [](const SourceWord &w) { return scriptforms::hebrewAsWritten(w.text); });
    if (!writeAll(ctx, m, subs, built))
        return false;
    if (built)
        built->verses = builtVerses(src, m);
    ctx.addSummary(
        QStringLiteral("WLC Strong's numbers: %1 of words").arg(percent(withStrong, words)));
    ctx.addSummary(QStringLiteral("WLC English: %1 from the KJV, %2 dictionary glosses")
                       .arg(percent(fromKjv, words), percent(fromGloss, words)));
    ctx.progress(m.name, QStringLiteral("written"));
    return true;
}

} // namespace

QStringList mainTextSourceFiles()
{
    return {QStringLiteral("morphgnt"), QStringLiteral("sblgnt/strongsgreek.xml"),
            QStringLiteral("morphhb"), QStringLiteral("hebrewlexicon/HebrewStrong.xml"),
            QStringLiteral("kjv.xml")};
}

bool buildMainTexts(BuildContext &ctx, const KjvBible &kjv, QList<BuiltText> *built)
{
    return buildMainTexts(ctx, std::function<const KjvBible *()>([&kjv] { return &kjv; }), built);
}

bool buildMainTexts(BuildContext &ctx, const std::function<const KjvBible *()> &kjv,
                    QList<BuiltText> *built)
{
    // The index is made once, by whichever text first needs it; the other waits for it.
    std::once_flag indexed;
    std::optional<KjvIndex> index;
    const std::function<const KjvIndex *()> kjvIndex = [&]() -> const KjvIndex * {
        std::call_once(indexed, [&] {
            if (const KjvBible *bible = kjv())
                index = indexKjv(*bible);
        });
        return index ? &*index : nullptr;
    };
    BuiltText nt, ot;
    // The two texts share nothing but the (read-only) KJV index: built side by side.
    if (!runBuildParts(ctx, {[&](BuildContext &c) { return buildNt(c, kjvIndex, &nt); },
                             [&](BuildContext &c) { return buildOt(c, kjvIndex, &ot); }}))
        return false;
    if (built)
        *built = {nt, ot};
    return true;
}

} // namespace zep
