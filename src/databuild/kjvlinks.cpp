#include "databuild/kjvlinks.h"

#include "databuild/booklist.h"
#include "databuild/buildcontext.h"
#include "databuild/buildparts.h"
#include "databuild/kjvosis.h"
#include "databuild/translations.h"
#include "textdb/txtdata.h"
#include "textdb/wordlist.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <numeric>
#include <vector>

namespace zep {

namespace {

// The phrases of a verse: where each tagged piece stands in the verse text, with its numbers.
struct Phrase
{
    int start = 0; // 1-based
    int length = 0;
    QList<int> numbers;
};

QList<Phrase> phrasesOf(const KjvVerse &kjv, const QByteArray &text, QChar language)
{
    QList<Phrase> out;
    qsizetype cursor = 0;
    for (const KjvWord &w : kjv.words) {
        const QByteArray piece = translationBytes(w.text).trimmed();
        if (piece.isEmpty())
            continue;
        const qsizetype at = text.indexOf(piece, cursor);
        if (at < 0)
            continue;
        cursor = at + piece.size();
        if (!w.tagged)
            continue;
        Phrase p{int(at) + 1, int(piece.size()), {}};
        for (const QString &s : w.strongs) {
            const int n = QStringView(s).mid(1).toInt();
            if (n > 0 && s.startsWith(language, Qt::CaseInsensitive) && !p.numbers.contains(n))
                p.numbers.append(n);
        }
        if (!p.numbers.isEmpty())
            out.append(p);
    }
    return out;
}

int findRoot(QList<int> &parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

} // namespace

VerseLinks strongLinks(const KjvVerse &kjv, const QByteArray &verseText, const BuiltVerse &main,
                       QChar language)
{
    const QList<Phrase> phrases = phrasesOf(kjv, verseText, language);
    const int nPhrases = int(phrases.size());
    const int nWords = int(main.words.size());
    // nodes: the phrases, then the words
    QList<int> parent(nPhrases + nWords);
    std::iota(parent.begin(), parent.end(), 0);
    auto join = [&parent](int a, int b) { parent[findRoot(parent, a)] = findRoot(parent, b); };

    // A phrase goes with the words of its last number: the KJV lists an article or an object
    // marker before the word it goes with ("the world" is article + noun).
    QMap<int, QList<int>> phrasesOfNumber, wordsOfNumber;
    for (int p = 0; p < nPhrases; ++p)
        phrasesOfNumber[phrases[p].numbers.last()].append(p);
    for (int w = 0; w < nWords; ++w)
        if (main.words[w].second > 0)
            wordsOfNumber[main.words[w].second].append(w);
    QSet<int> linked;
    QList<QList<int>> wordsOfPhrase(nPhrases);
    auto link = [&](int p, int w) {
        join(p, nPhrases + w);
        linked << p << nPhrases + w;
        wordsOfPhrase[p].append(w);
    };
    for (auto it = phrasesOfNumber.cbegin(); it != phrasesOfNumber.cend(); ++it) {
        const QList<int> &ps = it.value();
        const QList<int> ws = wordsOfNumber.value(it.key());
        for (int i = 0; i < ps.size(); ++i) {
            if (ps.size() == ws.size())
                link(ps[i], ws[i]);
            else
                for (int w : ws)
                    link(ps[i], w);
        }
    }
    // The phrase's other numbers: the nearest free word of that number beside its word.
    for (int p = 0; p < nPhrases; ++p) {
        const QList<int> &numbers = phrases[p].numbers;
        for (int k = 0; k + 1 < numbers.size(); ++k) {
            int best = -1;
            for (int w : std::as_const(wordsOfPhrase[p]))
                for (int d = 1; d <= 2 && best < 0; ++d)
                    for (int c : {w - d, w + d})
                        if (best < 0 && c >= 0 && c < nWords &&
                            main.words[c].second == numbers[k] && !linked.contains(nPhrases + c))
                            best = c;
            if (best >= 0)
                link(p, best);
        }
    }

    // One id per group, in the order of the phrases.
    QHash<int, qint16> idOf;
    VerseLinks out;
    for (int p = 0; p < nPhrases; ++p) {
        if (!linked.contains(p))
            continue;
        const int root = findRoot(parent, p);
        if (!idOf.contains(root)) {
            if (idOf.size() >= TTxtLink::kMaxId)
                continue;
            idOf.insert(root, qint16(idOf.size() + 1));
        }
        out.spans.append({idOf.value(root), qint16(phrases[p].start), qint16(phrases[p].length)});
    }
    for (int w = 0; w < nWords; ++w) {
        const int root = findRoot(parent, nPhrases + w);
        const qint32 offset = main.words[w].first - main.marker;
        if (linked.contains(nPhrases + w) && idOf.contains(root) && offset >= 0 &&
            offset <= std::numeric_limits<qint16>::max())
            out.words.append({idOf.value(root), qint16(offset)});
    }
    return out;
}

namespace {

// Where the verses of a text stand in the KJV's label-indexed text, and their links.
struct LinkedVerse
{
    qint32 slot = -1; // -1: the KJV has no such verse
    VerseLinks links;
};

// The links of one main text to the KJV, written to its own file; `byRef` is shared read-only.
bool linkText(BuildContext &ctx, const BuiltText &text,
              const QHash<QString, const KjvVerse *> &byRef, double date)
{
    const QString linksDir = textLinksDir(ctx.outDir());
    // The verses are linked in parts side by side. Each part has its own verse index: a
    // selection moves the index's state.
    constexpr int kParts = 8;
    const int verses = int(text.verses.size());
    std::vector<LinkedVerse> linked(verses);
    qint32 bases[kParts] = {};
    int slotCounts[kParts] = {};
    bool opened[kParts] = {};
    QString indexName;
    forEachShare(verses, kParts, [&](int part, qsizetype from, qsizetype to) {
        TtxtData lit;
        lit.setDir(linksDir);
        lit.setName(labelIndexedTextName(QStringLiteral("KJV")));
        if (part == 0)
            indexName = lit.Name();
        if (!lit.Open() || lit.ReadIndex() != TtxtData::ReadOk)
            return;
        opened[part] = true;
        Tindexpos &index = lit.index();
        auto verseIndex = [&index](int book, int chapter, int verse) -> qint32 {
            const BookInfo *b = bookInfo(book);
            if (!b || !index.Select(tbcvs{QByteArray(b->code), QByteArray::number(chapter),
                                          QByteArray::number(verse)}))
                return -1;
            return index.current(Tindexpos::VerseLevel);
        };
        const qint32 base = qMax(0, verseIndex(kFirstNtBook, 1, 1));
        const int slots = index.level(Tindexpos::VerseLevel).lastReal() - base + 1;
        bases[part] = base;
        slotCounts[part] = slots;
        for (qsizetype i = from; i < to; ++i) {
            const BuiltVerse &v = text.verses[i];
            const KjvVerse *kv =
                byRef.value(QStringLiteral("%1 %2 %3").arg(v.book).arg(v.chapter).arg(v.verse));
            const qint32 tv = kv ? verseIndex(v.book, v.chapter, v.verse) : -1;
            if (tv < base || tv - base >= slots)
                continue;
            linked[i] = {tv - base, strongLinks(*kv, kjvVerseBytes(*kv), v,
                                                text.hebrew ? QLatin1Char('H') : QLatin1Char('G'))};
        }
    });
    if (std::find(std::begin(opened), std::end(opened), false) != std::end(opened))
        return ctx.fail(QStringLiteral("Open Error ") + linksDir + indexName);
    const qint32 base = bases[0];
    const int slots = slotCounts[0];

    // per verse slot, its links; a later verse of the same slot replaces an earlier one
    QMap<qint32, VerseLinks> bySlot;
    qint64 words = 0, wordsLinked = 0;
    for (int i = 0; i < verses; ++i) {
        words += text.verses[i].words.size();
        LinkedVerse &l = linked[i];
        if (l.slot < 0)
            continue;
        wordsLinked += l.links.words.size();
        if (!l.links.spans.isEmpty())
            bySlot.insert(l.slot, std::move(l.links));
    }
    TTxtLink set;
    set.Init(0, base, slots);
    for (qint32 slot = 0; slot <= slots; ++slot) {
        set.textIndex[slot] = qint32(set.textLinks.size());
        set.wordIndex[slot] = qint32(set.wordLinks.size());
        if (const auto it = bySlot.constFind(slot); it != bySlot.constEnd()) {
            set.textLinks += it->spans;
            set.wordLinks += it->words;
        }
    }
    const QString path = builtTextLinksDir(ctx.outDir()) + QStringLiteral("KJV_") + text.name +
                         QStringLiteral(".tlk");
    QString error;
    if (!set.Write(path, &error, date))
        return ctx.fail(QStringLiteral("Write Error ") + path + QStringLiteral(" (") + error +
                        QLatin1Char(')'));
    ctx.addSummary(QStringLiteral("KJV links to %1: %2 of %3 words")
                       .arg(text.name)
                       .arg(wordsLinked)
                       .arg(words));
    return true;
}

} // namespace

bool buildKjvLinks(BuildContext &ctx, const KjvBible &kjv, const QList<BuiltText> &texts)
{
    QHash<QString, const KjvVerse *> byRef;
    for (const KjvVerse &v : kjv.verses)
        byRef.insert(QStringLiteral("%1 %2 %3").arg(v.book).arg(v.chapter).arg(v.verse), &v);

    // dated as the KJV, so that two builds of the same sources are the same bytes
    const double date =
        toStoredDateTime(QFileInfo(ctx.sourcePath(QStringLiteral("kjv.xml"))).lastModified());
    const QString builtDir = builtTextLinksDir(ctx.outDir());
    if (!QDir().mkpath(builtDir))
        return ctx.fail(QStringLiteral("Cannot create Directory ") + builtDir);
    // The texts are linked side by side; their summaries still come in the texts' order.
    std::vector<BuildPart> parts;
    for (const BuiltText &text : texts)
        parts.push_back(
            [&text, &byRef, date](BuildContext &c) { return linkText(c, text, byRef, date); });
    return runBuildParts(ctx, parts);
}

} // namespace zep
